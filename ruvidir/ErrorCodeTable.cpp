/*
 * Keeps the table of the library's error codes and the pattern helpers that fill its messages.
 * Each row maps a code range to an exception type and a factory: leaf rows cover one code and
 * build their class from the inserts alone, while the device-manager range and the final
 * unknown-error row build from the finished message and keep the code. find() chooses a row by
 * code and rowOf() by type; placeholders() lists a pattern's slots so ExceptionThrower can gather
 * their texts, and format() fills them in.
 */
#include "ruvidir/ErrorCodeTable.h"

#include "ruvidir/PellixRuvidirException.h"

#include <algorithm>
#include <cstring>

namespace qvPELLIX::ruvidir {

namespace {

// Row and code are not used: a leaf's constructor receives only the inserts, wrapped as
// MessageInserts, and the origin text.
template <class E>
std::exception_ptr MakeLeaf(const ErrorCodeRow&, const std::vector<std::string>& inserts, const std::string& origin,
                            int32_t)
{
    return std::make_exception_ptr(E(MessageInserts{inserts}, origin));
}

// The classes built from a finished message keep the code that selected them.
template <class E>
std::exception_ptr MakeWithMessage(const ErrorCodeRow& row, const std::vector<std::string>& inserts,
                                   const std::string& origin, int32_t code)
{
    return std::make_exception_ptr(E(ErrorCodeTable::format(row.pattern, inserts), origin, code));
}

// A leaf row's range is its single code. Any row that inserts a limit also gets needsProperty, so
// ExceptionThrower checks that the handle is a property before reading the limit from it; -2017
// and -2018 get it that way, and -2038 asks for it.
template <class E>
ErrorCodeRow Leaf(int32_t code, const char* pattern, Limit limit = Limit::None, bool needsProperty = false)
{
    return {code, code, &typeid(E), &MakeLeaf<E>, pattern, needsProperty || limit != Limit::None, limit};
}

// Built on first use, so that a failure raised while other static objects are built finds it.
const std::vector<ErrorCodeRow>& Rows()
{
    // find() answers the first row whose range holds a code, so the order decides only for
    // overlapping ranges; the single codes -2000 to -2038 lie outside the -2142 to -2100 range.
    static const std::vector<ErrorCodeRow> rows = {
        Leaf<ENotAList>(-2000, "Component {name} is not a list. Unable to perform list operation"),
        Leaf<ENotAProperty>(-2001, "Component {name} is not a property. Unable to perform property operation"),
        Leaf<ENotAMethod>(-2002, "Component {name} is not a method. Unable to perform function call operation"),
        Leaf<ENoReadRights>(-2003, "No read rights for component {name}"),
        Leaf<ENoWriteRights>(-2004, "No write rights for component {name}"),
        Leaf<ENoModifySizeRights>(-2005, "Component {name}s size is fixed and therefore cannot be modified"),
        Leaf<EIncompatibleComponents>(
            -2006, "Component {name} has been compared with an incompatible type (might differ in components, size, etc.)"),
        Leaf<ENoUserAllocatedMemory>(-2007, "Component {name} is missing the cfUserAllocatedMemory flag for this operation"),
        Leaf<EUnsupportedParameter>(-2008, "Unsupported parameter"),
        Leaf<ESizeMismatch>(-2009, "Size mismatch during query of values for {name}"),
        Leaf<EImplementationMissing>(-2010, "This feature has not been implemented so far"),
        Leaf<EInvalidValue>(-2012, "Invalid value for property {name}"),
        Leaf<ETranslationTableCorrupted>(-2013, "The translation dictionary of {name} is corrupted"),
        Leaf<EValIDOutOfBounds>(-2014, "Value ID out of bounds for {name}"),
        Leaf<ETranslationTableNotDefined>(-2015, "Translation dictionary has not been defined for property {name}"),
        Leaf<EInvalidValueType>(-2016, "Property {name} does not support this value type"),
        Leaf<EValTooLarge>(-2017, "The value {extra} is higher than the maximum value({limit}) for property {name}",
                           Limit::Maximum),
        Leaf<EValTooSmall>(-2018, "The value({extra}) is smaller than the minimum value({limit}) for property {name}",
                           Limit::Minimum),
        Leaf<EComponentNotFound>(-2019, "{extra}"),
        Leaf<EInvalidListID>(-2020, "Invalid proplist ID"),
        Leaf<EComponentIDInvalid>(-2021, "Invalid component ID"),
        Leaf<EListEntryOccupied>(-2022, "List entry occupied already"),
        Leaf<ECantAccessData>(-2025, "Cannot access data from {extra}"),
        Leaf<EMethodPtrInvalid>(-2026, "The function pointer for Method {name} is invalid"),
        Leaf<EInvalidParameterList>(-2027, "The functions parameter list is invalid"),
        Leaf<EInvalidInputParameter>(-2029, "One or more of the input parameters are invalid ( unassigned pointers? )"),
        Leaf<EInputBufferTooSmall>(-2031, "The user supplied input buffer was too small for the result"),
        Leaf<EWrongParamCount>(-2032, "Wrong parameter count"),
        Leaf<EUnsupportedOperation>(-2033, "This component does not support this operation"),
        Leaf<ECantSerializeData>(-2034, "No serialize rights for list {name}"),
        Leaf<EInvalidFileContent>(-2035, "The file {extra} does not contain valid data for this operation"),
        Leaf<ECantAllocateNewList>(-2036, "Cannot allocate a new list until an old one has been deleted"),
        Leaf<ECantRegisterComponent>(-2037, "Cannot register component in the current list."),
        Leaf<EValidationFailed>(-2038, "The assigned value doesn't pass the validation test for property {name}",
                                Limit::None, true),
        {-2142, -2100, &typeid(EDeviceManager), &MakeWithMessage<EDeviceManager>, "{extra}", false, Limit::None},
        // Every code without a row of its own; must stay last.
        {0, 0, &typeid(PellixRuvidirException), &MakeWithMessage<PellixRuvidirException>, "Unknown error({extra})",
         false, Limit::None},
    };
    return rows;
}

const char kOpen = '{';
const char kClose = '}';

}  // namespace

// Both searches stop before the unknown-error row, which is what they answer when nothing
// else matches.
const ErrorCodeRow& ErrorCodeTable::find(int32_t code)
{
    const auto& rows = Rows();
    // The end passed to find_if is the catch-all row itself, so the dereference lands on it when
    // nothing matches; -2011, for one, has no row and gets "Unknown error({extra})".
    return *std::find_if(rows.begin(), rows.end() - 1,
                         [code](const ErrorCodeRow& r) { return r.lowest <= code && code <= r.highest; });
}

const ErrorCodeRow& ErrorCodeTable::rowOf(const std::type_info& type)
{
    const auto& rows = Rows();
    // Types compare by ==, not by pointer; a class with no row, such as the group EProperty, gets
    // the unknown-error row.
    return *std::find_if(rows.begin(), rows.end() - 1, [&type](const ErrorCodeRow& r) { return *r.type == type; });
}

std::vector<std::string> ErrorCodeTable::placeholders(const char* pattern)
{
    std::vector<std::string> names;
    // Each name is the text between a '{' and the next '}', and the search resumes after that '}';
    // -2017's pattern gives extra, limit, name, and "{name}s size" gives just name.
    for (const char* open = std::strchr(pattern, kOpen); open; open = std::strchr(open + 1, kOpen)) {
        const char* close = std::strchr(open, kClose);
        names.emplace_back(open + 1, close);
        open = close;
    }
    return names;
}

// Slots are filled by position, not by name: the n-th slot takes inserts[n], which is why raise
// builds inserts in placeholders() order. For example, "Value ID out of bounds for {name}" with
// {"Gain"} gives "Value ID out of bounds for Gain".
std::string ErrorCodeTable::format(const char* pattern, const std::vector<std::string>& inserts)
{
    std::string message;
    size_t next = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p != kOpen) {
            message += *p;
            continue;
        }
        if (next < inserts.size())
            message += inserts[next];
        // Counted even when no insert is left, so later slots keep their positions; p then moves
        // to the '}', which the loop's ++p steps past.
        ++next;
        p = std::strchr(p, kClose);
    }
    return message;
}

}  // namespace qvPELLIX::ruvidir
