#pragma once

#include "ruvidir/PellixRuvidirException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeindex>

// What a family exception carried, taken inside the handler (a copy of the exception by
// its base class would lose its class).
struct Caught {
    std::type_index type = typeid(void);
    std::string what;
    int32_t code = 0;
    std::string origin;
    std::string groups;  // the intermediate classes it belongs to, e.g. "PropertyHandling/Component"
};

inline std::string GroupsOf(const qvPELLIX::ruvidir::PellixRuvidirException& e)
{
    using namespace qvPELLIX::ruvidir;
    const struct {
        const char* name;
        bool member;
    } candidates[] = {
        {"PropertyHandling", dynamic_cast<const EPropertyHandling*>(&e) != nullptr},
        {"Component", dynamic_cast<const EComponent*>(&e) != nullptr},
        {"Property", dynamic_cast<const EProperty*>(&e) != nullptr},
        {"PropertyList", dynamic_cast<const EPropertyList*>(&e) != nullptr},
        {"Method", dynamic_cast<const EMethod*>(&e) != nullptr},
    };
    std::string groups;
    for (const auto& candidate : candidates) {
        if (candidate.member)
            groups += std::string(groups.empty() ? "" : "/") + candidate.name;
    }
    return groups;
}

// Runs `action`, which must throw a family exception.
template <class Action>
Caught CatchFrom(Action action)
{
    try {
        action();
    } catch (const qvPELLIX::ruvidir::PellixRuvidirException& e) {
        return {typeid(e), e.what(), e.errorCode(), e.errorOrigin(), GroupsOf(e)};
    }
    ADD_FAILURE() << "nothing thrown";
    return {};
}
