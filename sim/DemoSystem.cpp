/*
 * Supplies the built-in demo system as one JSON text: the driver installed with two INF paths,
 * three adapters of which the last has its filter disabled, and three cameras, two of them
 * reachable only through that disabled adapter. Its "faults" map is empty, so the demo injects no
 * faults.
 */
#include "sim/DemoSystem.h"

const char* DemoSystem::Json()
{
    // A raw string literal has static storage, so the pointer returned stays valid for the whole
    // run and callers never free it.
    return R"({
  "driver": {
    "installed": true,
    "infFiles": [
      "/opt/kestrine-demo/KernelDrivers\\qvGigECaptureDriver(x64)/qvgigecapture.inf",
      "/opt/kestrine-demo/KernelDrivers\\qvGigECaptureDriver(x64)/qvgigecapture_m.inf"
    ]
  },
  "adapters": [
    {"name": "Onboard Gigabit Network Connection", "guid": "{6B29FC40-CA47-1067-B31D-00DD010662DA}", "filterEnabled": true},
    {"name": "PCIe Dual Port GigE Vision Adapter #1", "guid": "{9A1C1E2B-5D7F-4E21-8C3A-2F4B6D8E0A11}", "filterEnabled": true},
    {"name": "PCIe Dual Port GigE Vision Adapter #2", "guid": "{9A1C1E2B-5D7F-4E21-8C3A-2F4B6D8E0A12}", "filterEnabled": false}
  ],
  "devices": [
    {"serial": "GX000417", "product": "KV-GX1300C", "interfaces": ["{9A1C1E2B-5D7F-4E21-8C3A-2F4B6D8E0A11}"]},
    {"serial": "GX000862", "product": "KV-GX2450M", "interfaces": ["{9A1C1E2B-5D7F-4E21-8C3A-2F4B6D8E0A12}"]},
    {"serial": "GX001205", "product": "KV-GX5000C", "interfaces": ["{9A1C1E2B-5D7F-4E21-8C3A-2F4B6D8E0A12}"]}
  ],
  "faults": {}
}
)";
}
