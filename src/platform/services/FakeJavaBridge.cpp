/*
 * Plays the Java side of the bridge: calls are logged and answered from scripted maps, and objects
 * are just numbered handles with a description. Call methods go through Record first, which may
 * throw, and those that answer an object then take a handle from Acquire. A failing call therefore
 * hands out no reference and leaves the acquired count alone.
 */
#include "platform/services/FakeJavaBridge.h"

#include <algorithm>
#include <utility>

namespace dg {

JavaHandle FakeJavaBridge::Acquire(std::string description) {
    const JavaHandle handle = next_++;
    // Two maps on purpose: Release removes the handle from live_, while everSeen_ keeps the text
    // so that a call on a released handle still logs a readable target. Handles count up and are
    // not reused, so an old one can't name a newer object.
    live_.emplace(handle, description);
    everSeen_.emplace(handle, std::move(description));
    ++acquired;
    return handle;
}

std::string FakeJavaBridge::Describe(JavaHandle handle) const {
    if (const auto it = everSeen_.find(handle); it != everSeen_.end()) {
        return it->second;
    }
    return handle == 0 ? "null" : "unknown";
}

std::vector<std::string> FakeJavaBridge::Describe(const std::vector<JavaArg>& args) const {
    std::vector<std::string> out;
    for (const JavaArg& arg : args) {
        if (const auto* text = std::get_if<std::string>(&arg)) {
            out.push_back(*text);
        } else {
            out.push_back(Describe(std::get<JavaHandle>(arg)));
        }
    }
    return out;
}

void FakeJavaBridge::Record(std::string kind, std::string target, const std::string& name,
                            const std::vector<JavaArg>& args) {
    // Logged before the throw, so Called() is also true for a call that failed. Failure is matched
    // on the bare name, whatever the class or target.
    calls.push_back({std::move(kind), std::move(target), name, Describe(args)});
    if (failing.count(name) != 0) {
        throw JavaException("java.lang.RuntimeException: " + name + " failed");
    }
}

bool FakeJavaBridge::Called(const std::string& name) const {
    return std::any_of(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; });
}

JavaHandle FakeJavaBridge::GetStaticObjectField(const std::string& className,
                                                const std::string& fieldName) {
    Record("field", className, fieldName, {});
    return Acquire(fieldName);
}

JavaHandle FakeJavaBridge::CallObjectMethod(JavaHandle target, const std::string& method,
                                            const std::vector<JavaArg>& args) {
    Record("object", Describe(target), method, args);
    // Descriptions chain: a field "activity" gets handle 1, and calling getIntent on 1 gives a
    // handle described as "activity.getIntent".
    return Acquire(Describe(target) + "." + method);
}

std::string FakeJavaBridge::CallStringMethod(JavaHandle target, const std::string& method,
                                             const std::vector<JavaArg>& args) {
    Record("string", Describe(target), method, args);
    const auto it = strings.find(method);
    return it == strings.end() ? std::string() : it->second;
}

void FakeJavaBridge::CallVoidMethod(JavaHandle target, const std::string& method,
                                    const std::vector<JavaArg>& args) {
    Record("void", Describe(target), method, args);
}

bool FakeJavaBridge::CallStaticBooleanMethod(const std::string& className,
                                             const std::string& method,
                                             const std::vector<JavaArg>& args) {
    Record("static", className, method, args);
    // Answers are keyed by class and method, unlike the failing set, which holds the method name
    // alone.
    const auto it = staticBooleans.find(className + "." + method);
    return it != staticBooleans.end() && it->second;
}

JavaHandle FakeJavaBridge::NewObject(const std::string& className,
                                     const std::vector<JavaArg>& args) {
    // The class name serves as both target and name, so failing and Called() match constructors by
    // class.
    Record("new", className, className, args);
    return Acquire("new " + className);
}

void FakeJavaBridge::Release(JavaHandle handle) {
    // Handles start at 1, so releasing 0 lands here too, as does a second release of the same
    // handle.
    if (live_.erase(handle) == 0) {
        ++badReleases;
        return;
    }
    ++released;
}

}  // namespace dg
