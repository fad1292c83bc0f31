#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/services/JavaBridge.h"

namespace dg {

// Tests: a Java runtime that answers from a script and remembers every call. Each handle
// carries a readable description ("new android.content.Intent", "<field>.getPackageName"),
// so a test can say which object a call went to.
class FakeJavaBridge : public JavaBridge {
  public:
    struct Call {
        std::string kind;               // "field", "object", "string", "void", "static", "new"
        std::string target;             // the class, or the description of the object called
        std::string name;               // field, method or (for "new") the class
        std::vector<std::string> args;  // strings as they are, objects by description
    };

    JavaHandle GetStaticObjectField(const std::string& className,
                                    const std::string& fieldName) override;
    JavaHandle CallObjectMethod(JavaHandle target, const std::string& method,
                                const std::vector<JavaArg>& args) override;
    std::string CallStringMethod(JavaHandle target, const std::string& method,
                                 const std::vector<JavaArg>& args) override;
    void CallVoidMethod(JavaHandle target, const std::string& method,
                        const std::vector<JavaArg>& args) override;
    bool CallStaticBooleanMethod(const std::string& className, const std::string& method,
                                 const std::vector<JavaArg>& args) override;
    JavaHandle NewObject(const std::string& className, const std::vector<JavaArg>& args) override;
    void Release(JavaHandle handle) override;

    // Scripting.
    std::map<std::string, bool> staticBooleans;  // "class.method" -> answer (false when absent)
    std::map<std::string, std::string> strings;  // method -> answer ("" when absent)
    // Field, method or class names whose call throws JavaException.
    std::set<std::string> failing;

    // What the game did.
    std::vector<Call> calls;
    bool Called(const std::string& name) const;
    // References handed out and not yet released.
    size_t LiveReferences() const { return live_.size(); }
    int acquired = 0;
    int released = 0;
    int badReleases = 0;  // unknown, null or already released handles

  private:
    JavaHandle Acquire(std::string description);
    std::string Describe(JavaHandle handle) const;
    std::vector<std::string> Describe(const std::vector<JavaArg>& args) const;
    void Record(std::string kind, std::string target, const std::string& name,
                const std::vector<JavaArg>& args);

    std::map<JavaHandle, std::string> live_;
    std::map<JavaHandle, std::string> everSeen_;
    JavaHandle next_ = 1;
};

}  // namespace dg
