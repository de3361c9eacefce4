#pragma once

#include "ruvidir/ErrorCodeTable.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace qvPELLIX::ruvidir {

// The texts a leaf exception's message inserts, in message order.
struct MessageInserts {
    std::vector<std::string> texts;
};

// The common part of the leaf exception classes: each takes its code and message pattern
// from its row of the code table, so a leaf class declares nothing but its place in the
// family.
template <class Base, class Self>
class CodedException : public Base {
public:
    // The texts the message inserts, in the order they appear in it, then the origin text.
    template <class... Texts>
    explicit CodedException(const std::string& first, const Texts&... rest)
        : CodedException(Split{{first, std::string(rest)...}})
    {
    }

    CodedException(const MessageInserts& inserts, const std::string& origin)
        : Base(ErrorCodeTable::format(ErrorCodeTable::rowOf(typeid(Self)).pattern, inserts.texts), origin,
               ErrorCodeTable::rowOf(typeid(Self)).lowest)
    {
    }

private:
    struct Split {
        std::vector<std::string> textsThenOrigin;
    };
    explicit CodedException(const Split& split)
        : CodedException(MessageInserts{{split.textsThenOrigin.begin(), split.textsThenOrigin.end() - 1}},
                         split.textsThenOrigin.back())
    {
    }
};

}  // namespace qvPELLIX::ruvidir
