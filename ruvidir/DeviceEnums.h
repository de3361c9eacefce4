#pragma once

#include <cstdint>

namespace qvPELLIX::ruvidir {

// The value types of the device's enumerated properties. Their values are the library's;
// this program keeps the properties bound but reads none of them, so no enumerators are
// named here.
enum TDeviceClass : int32_t {};
enum TDeviceCapability : int32_t {};
enum TDeviceState : int32_t {};
enum TDeviceLoadSettings : int32_t {};
enum TDeviceInterfaceLayout : int32_t {};
enum TBoolean : int32_t {};
enum TAcquisitionStartStopBehaviour : int32_t {};
enum THWUpdateResult : int32_t {};
enum TDeviceAccessMode : int32_t {};
enum TUserDataReconnectBehaviour : int32_t {};

}  // namespace qvPELLIX::ruvidir
