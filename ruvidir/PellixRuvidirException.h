#pragma once

#include "ruvidir/CodedException.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qvPELLIX::ruvidir {

// The root of every failure of the device-manager library as the client reports it: the
// message (what()), the library's error code and the origin text "<operation> (line: <n>)".
class PellixRuvidirException : public std::runtime_error {
public:
    PellixRuvidirException(const std::string& message, const std::string& origin, int32_t code);
    ~PellixRuvidirException() override;

    int32_t errorCode() const { return code_; }
    const std::string& errorOrigin() const { return origin_; }

private:
    std::string origin_;
    int32_t code_;
};

// Errors of the device manager itself (codes -2142 to -2100); the message is the extra text.
class EDeviceManager : public PellixRuvidirException {
public:
    using PellixRuvidirException::PellixRuvidirException;
};

// The groups below are never thrown themselves; they exist to be caught.
class EPropertyHandling : public PellixRuvidirException {
protected:
    EPropertyHandling(const std::string& message, const std::string& origin, int32_t code)
        : PellixRuvidirException(message, origin, code)
    {
    }
};
class EComponent : public EPropertyHandling {
protected:
    using EPropertyHandling::EPropertyHandling;
};
class EProperty : public EComponent {
protected:
    using EComponent::EComponent;
};
class EPropertyList : public EComponent {
protected:
    using EComponent::EComponent;
};
class EMethod : public EComponent {
protected:
    using EComponent::EComponent;
};

// The leaf classes: each is constructed from the texts its message inserts, in message
// order, and the origin text. Codes and messages are in ErrorCodeTable.cpp.
#define QV_RUVIDIR_LEAF(Name, Base)                       \
    class Name : public CodedException<Base, Name> {      \
    public:                                               \
        using CodedException<Base, Name>::CodedException; \
    }

QV_RUVIDIR_LEAF(ENotAList, EComponent);
QV_RUVIDIR_LEAF(ENotAProperty, EComponent);
QV_RUVIDIR_LEAF(ENotAMethod, EComponent);
QV_RUVIDIR_LEAF(ENoReadRights, EComponent);
QV_RUVIDIR_LEAF(ENoWriteRights, EComponent);
QV_RUVIDIR_LEAF(ENoModifySizeRights, EComponent);
QV_RUVIDIR_LEAF(EIncompatibleComponents, EComponent);
QV_RUVIDIR_LEAF(ENoUserAllocatedMemory, EComponent);

QV_RUVIDIR_LEAF(EInvalidValue, EProperty);
QV_RUVIDIR_LEAF(EValIDOutOfBounds, EProperty);
QV_RUVIDIR_LEAF(ETranslationTableCorrupted, EProperty);
QV_RUVIDIR_LEAF(ETranslationTableNotDefined, EProperty);
QV_RUVIDIR_LEAF(EInvalidValueType, EProperty);
QV_RUVIDIR_LEAF(EValTooLarge, EProperty);
QV_RUVIDIR_LEAF(EValTooSmall, EProperty);
QV_RUVIDIR_LEAF(EValidationFailed, EProperty);

QV_RUVIDIR_LEAF(EComponentNotFound, EPropertyList);
QV_RUVIDIR_LEAF(EListEntryOccupied, EPropertyList);
QV_RUVIDIR_LEAF(EComponentIDInvalid, EPropertyList);
QV_RUVIDIR_LEAF(EInvalidListID, EPropertyList);
QV_RUVIDIR_LEAF(ECantAccessData, EPropertyList);
QV_RUVIDIR_LEAF(ECantRegisterComponent, EPropertyList);

QV_RUVIDIR_LEAF(EMethodPtrInvalid, EMethod);
QV_RUVIDIR_LEAF(EInvalidParameterList, EMethod);

QV_RUVIDIR_LEAF(EUnsupportedParameter, EPropertyHandling);
QV_RUVIDIR_LEAF(ESizeMismatch, EPropertyHandling);
QV_RUVIDIR_LEAF(EImplementationMissing, EPropertyHandling);
QV_RUVIDIR_LEAF(EInvalidInputParameter, EPropertyHandling);
QV_RUVIDIR_LEAF(EInputBufferTooSmall, EPropertyHandling);
QV_RUVIDIR_LEAF(EWrongParamCount, EPropertyHandling);
QV_RUVIDIR_LEAF(EUnsupportedOperation, EPropertyHandling);
QV_RUVIDIR_LEAF(ECantSerializeData, EPropertyHandling);
QV_RUVIDIR_LEAF(EInvalidFileContent, EPropertyHandling);
QV_RUVIDIR_LEAF(ECantAllocateNewList, EPropertyHandling);

#undef QV_RUVIDIR_LEAF

}  // namespace qvPELLIX::ruvidir
