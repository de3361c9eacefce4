#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of the stand-in libraries' call trace, "Name(arg, ...) = result", split into
// the function's name, its arguments as the trace wrote them, and its result.
class TraceCall {
public:
    // Throws std::invalid_argument for a line that is not a traced call.
    explicit TraceCall(const std::string& line);

    const std::string& name() const { return name_; }
    int32_t result() const { return result_; }
    size_t argumentCount() const { return arguments_.size(); }

    // The trace writes "null" for a null pointer, whatever the argument's kind.
    bool IsNull(size_t index) const;
    int64_t Integer(size_t index) const;
    // A quoted text, without its quotes.
    std::string Text(size_t index) const;
    // A quoted character, as in '*'.
    char Character(size_t index) const;

private:
    const std::string& argument(size_t index) const;
    static std::vector<std::string> Split(const std::string& arguments);

    std::string line_;
    std::string name_;
    std::vector<std::string> arguments_;
    int32_t result_ = 0;
};
