#pragma once

#include "netcheck/CameraAddressCheck.h"
#include "netcheck/Ipv4Network.h"

#include <wx/dialog.h>

#include <cstdint>
#include <optional>
#include <vector>

class wxTextCtrl;

// Lists the cameras behind one adapter that need an address in its network (serial number,
// MAC address, current address), each with a free address of the adapter's first network
// proposed (AddressProposal), which the user may edit. OK is refused with a message box
// while an address is bad (by the rule kestrine-check --force-ip follows too); the dialog
// stays open then.
class AssignAddressDialog : public wxDialog {
public:
    struct Assignment {
        CameraAddressCheck::Camera camera;
        uint32_t ip = 0;
    };

    // `adapter`: the adapter's addresses with their prefixes, at least one; `taken`: every
    // camera's address.
    AssignAddressDialog(wxWindow* parent, const wxString& interface, std::vector<Ipv4Network> adapter,
                        std::vector<CameraAddressCheck::Camera> cameras, std::vector<uint32_t> taken);

    // The text field of a camera's new address, in the order of the cameras given.
    wxTextCtrl* AddressField(size_t camera) const { return fields_[camera]; }
    // Why the addresses as entered cannot be used; none when they can.
    std::optional<wxString> Refusal() const;
    // The addresses as entered; meaningful once Refusal() is none.
    std::vector<Assignment> Assignments() const;

private:
    void OnOk(wxCommandEvent& event);

    std::vector<Ipv4Network> adapter_;
    std::vector<CameraAddressCheck::Camera> cameras_;
    std::vector<uint32_t> taken_;
    std::vector<wxTextCtrl*> fields_;
};
