#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace dg {

// A reference to a Java object held by the bridge; 0 is null.
using JavaHandle = uint64_t;

// An argument of a Java call: a string or an object the bridge handed out.
using JavaArg = std::variant<std::string, JavaHandle>;

// A Java call that failed: an exception on the Java side, or a class, field or method that
// does not exist. The message is the Java exception's text.
class JavaException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Android's Java runtime, reached from native code. Every handle a call answers is a new
// reference the caller must Release; failing calls throw JavaException.
class JavaBridge {
  public:
    JavaBridge() = default;
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;
    virtual ~JavaBridge() = default;

    virtual JavaHandle GetStaticObjectField(const std::string& className,
                                            const std::string& fieldName) = 0;
    virtual JavaHandle CallObjectMethod(JavaHandle target, const std::string& method,
                                        const std::vector<JavaArg>& args) = 0;
    virtual std::string CallStringMethod(JavaHandle target, const std::string& method,
                                         const std::vector<JavaArg>& args) = 0;
    virtual void CallVoidMethod(JavaHandle target, const std::string& method,
                                const std::vector<JavaArg>& args) = 0;
    virtual bool CallStaticBooleanMethod(const std::string& className, const std::string& method,
                                         const std::vector<JavaArg>& args) = 0;
    virtual JavaHandle NewObject(const std::string& className,
                                 const std::vector<JavaArg>& args) = 0;
    virtual void Release(JavaHandle handle) = 0;
};

// Owns one reference and releases it when it goes out of scope, so a call that throws
// further on cannot leak the references taken before it.
class JavaRef {
  public:
    JavaRef(JavaBridge& bridge, JavaHandle handle) : bridge_(&bridge), handle_(handle) {}
    JavaRef(const JavaRef&) = delete;
    JavaRef& operator=(const JavaRef&) = delete;
    JavaRef(JavaRef&& other) noexcept : bridge_(other.bridge_), handle_(other.handle_) {
        other.handle_ = 0;
    }
    JavaRef& operator=(JavaRef&& other) = delete;
    ~JavaRef() {
        if (handle_ != 0) {
            bridge_->Release(handle_);
        }
    }

    JavaHandle get() const { return handle_; }
    explicit operator bool() const { return handle_ != 0; }

  private:
    JavaBridge* bridge_;
    JavaHandle handle_;
};

}  // namespace dg
