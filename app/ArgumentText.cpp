#include "app/ArgumentText.h"

#include <wx/strconv.h>

namespace {

// The length of the valid UTF-8 sequence (RFC 3629) that `p` starts with, 0 when there is
// none. Stops at the terminating NUL, which is never a continuation byte.
size_t Utf8SequenceAt(const unsigned char* p)
{
    if (p[0] < 0x80)
        return 1;
    // Lead bytes, each with its sequence length and the range its second byte must lie in:
    // that range excludes overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    static const struct {
        unsigned char leadFirst, leadLast;
        size_t length;
        unsigned char secondFirst, secondLast;
    } kLeads[] = {
        {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
        {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
        {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
    };
    for (const auto& lead : kLeads) {
        if (p[0] < lead.leadFirst || p[0] > lead.leadLast)
            continue;
        if (p[1] < lead.secondFirst || p[1] > lead.secondLast)
            return 0;
        for (size_t i = 2; i < lead.length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return 0;
        }
        return lead.length;
    }
    return 0;
}

wxString Escaped(const char* bytes)
{
    wxString text;
    for (auto p = reinterpret_cast<const unsigned char*>(bytes); *p;) {
        if (*p == '\\') {
            text << "\\\\";
            ++p;
        } else if (const size_t length = Utf8SequenceAt(p)) {
            text << wxString::FromUTF8(reinterpret_cast<const char*>(p), length);
            p += length;
        } else {
            text << wxString::Format("\\x%02x", *p);
            ++p;
        }
    }
    return text;
}

}  // namespace

ArgumentText ArgumentText::Decode(const char* bytes)
{
    if (const wxWCharBuffer text = wxConvLocal.cMB2WC(bytes))
        return {wxString(text), false};
    return {Escaped(bytes), true};
}
