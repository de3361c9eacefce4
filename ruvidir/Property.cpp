#include "ruvidir/Property.h"

#include "ruvidir/ExceptionThrower.h"
#include "ruvidir/LibraryText.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace qvPELLIX::ruvidir {

namespace {

// Each round of a translation dictionary that did not fit offers buffers this much larger.
const size_t kDictGrowth = 6;
// All buffers of one round together stay below this.
const size_t kMaxDictionaryBytes = 256 * 1024 * 1024;

// One text buffer per dictionary entry, each starting empty.
class TextBuffers {
public:
    TextBuffers(uint32_t count, size_t size)
    {
        for (uint32_t i = 0; i < count; ++i) {
            buffers_.emplace_back(new char[size]);
            buffers_.back()[0] = '\0';
            pointers_.push_back(buffers_.back().get());
        }
    }
    char** pointers() { return pointers_.data(); }
    const char* text(uint32_t i) const { return pointers_[i]; }

private:
    std::vector<std::unique_ptr<char[]>> buffers_;
    std::vector<char*> pointers_;
};

}  // namespace

Property::Property(ComponentHandle handle) : Component(handle)
{
    if (!(type() & kComponentIsProperty))
        ExceptionThrower::throwForError(origins::kPropertyCheck, kNotAProperty, handle);
}

Property& Property::operator=(ComponentHandle handle)
{
    assign(handle);
    return *this;
}

uint32_t Property::dictSize() const
{
    uint32_t count = 0;
    if (const int32_t result = DMR_GetTranslationDictSize(handle(), &count); result != 0)
        ExceptionThrower::throwForError(origins::kDictSize, result, handle());
    return count;
}

std::string Property::readS(int32_t index, const std::string& format) const
{
    const LibraryText::Answer answer = LibraryText::propertyString(handle(), index, format);
    if (answer.result != 0)
        ExceptionThrower::throwForError(origins::kReadS, answer.result, handle());
    return answer.text;
}

std::vector<std::pair<std::string, int32_t>> Property::translationDict() const
{
    const uint32_t count = dictSize();
    std::vector<int32_t> values(count);
    // Every entry gets a buffer of the round's size: besides each buffer, the whole round is
    // bounded, so that a count the library makes up cannot ask for more memory than exists.
    const auto fits = [count](size_t size) {
        return size <= LibraryText::kMaxBufferSize && size * std::max<size_t>(count, 1) <= kMaxDictionaryBytes;
    };
    for (size_t size = LibraryText::kFirstBufferSize; fits(size); size *= kDictGrowth) {
        TextBuffers texts(count, size);
        const int32_t result = DMR_GetTranslationDict(handle(), texts.pointers(), size, values.data(), count);
        if (result == kInputBufferTooSmall)
            continue;
        if (result != 0)
            ExceptionThrower::throwForError(origins::kGetTranslationDict, result, handle());
        std::vector<std::pair<std::string, int32_t>> entries;
        for (uint32_t i = 0; i < count; ++i)
            entries.emplace_back(std::string(texts.text(i), strnlen(texts.text(i), size)), values[i]);
        return entries;
    }
    ExceptionThrower::throwForError(origins::kGetTranslationDict, kInputBufferTooSmall, handle());
}

}  // namespace qvPELLIX::ruvidir
