/*
 * Gives each status's name for scripts and the log; NotApplicable and any other value give "n/a".
 */
#include "netcheck/Check.h"

const char* Check::StatusName(Status status)
{
    switch (status) {
    case Status::Pass:
        return "pass";
    case Status::Warn:
        return "warn";
    case Status::Fail:
        return "fail";
    case Status::NotApplicable:
        break;
    }
    return "n/a";
}
