#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// The call trace of the stand-in libraries: when QVSIM_TRACE names a file, every exported
// call appends one line "Name(arg, ...) = result". Arguments are formatted only when the
// trace is on, so the wrappers below are cheap to build on every call.
class SimTrace {
public:
    // A text argument: quoted, or null. With a size, the text ends at the size at the latest
    // (an output buffer the library may have left without NUL).
    struct Text {
        const char* text;
        size_t size = SIZE_MAX;
    };
    // An output argument: its value after the call, or null.
    template <class T>
    struct Out {
        const T* value;
    };
    // An array of texts: ["a", "b"], or null.
    struct TextArray {
        const char* const* texts;
        uint64_t count;
    };
    // A pointer whose target is not shown: null, or "ptr".
    struct Pointer {
        const void* pointer;
    };

    // An argument formatted by the caller.
    struct Raw {
        std::string text;
    };

    static bool Enabled();

    template <class... Args>
    static void Call(const char* function, int32_t result, const Args&... args)
    {
        if (!Enabled())
            return;
        std::string line = function;
        line += '(';
        [[maybe_unused]] const char* separator = "";
        ((line += separator, line += Format(args), separator = ", "), ...);
        line += ") = " + std::to_string(result) + "\n";
        Append(line);
    }

    static std::string Format(const Text& text);
    static std::string Format(const TextArray& array);
    static std::string Format(const Pointer& pointer);
    static std::string Format(const Raw& raw) { return raw.text; }
    template <class T>
    static std::string Format(const Out<T>& out)
    {
        return out.value ? Format(*out.value) : "null";
    }
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
    static std::string Format(T number)
    {
        if constexpr (std::is_same_v<T, char>)
            return std::string("'") + number + "'";
        else
            return std::to_string(+number);
    }

private:
    static void Append(const std::string& line);
};
