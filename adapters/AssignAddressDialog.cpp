/*
 * Builds a form that lists each camera with a proposed new address, and checks the entries before
 * OK may close it. The constructor proposes addresses one camera at a time from the adapter's
 * first network, counting the taken addresses and every earlier proposal as occupied. It keeps one
 * text field per camera, in cameras_ order. OnOk asks Refusal, which checks each field against the
 * taken addresses and the other fields. Assignments reads the fields back and pairs each with its
 * camera by index.
 */
#include "adapters/AssignAddressDialog.h"

#include "netcheck/AddressProposal.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxString CurrentAddress(const CameraAddressCheck::Camera& camera)
{
    return wxString::FromUTF8(CameraAddressCheck::AddressText(camera));
}

}  // namespace

AssignAddressDialog::AssignAddressDialog(wxWindow* parent, const wxString& interface, std::vector<Ipv4Network> adapter,
                                         std::vector<CameraAddressCheck::Camera> cameras, std::vector<uint32_t> taken)
    : wxDialog(parent, wxID_ANY, "Assign Camera Addresses", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "assignAddressDialog"),
      adapter_(std::move(adapter)), cameras_(std::move(cameras)), taken_(std::move(taken))
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    // adapter_ must not be empty, since front() is called on it; only this first network is shown
    // and proposed from.
    const Ipv4Network& first = adapter_.front();
    // The text shows the network's base address with the first entry's prefix, next to the
    // adapter's own address.
    const wxString network = wxString::FromUTF8(Ipv4Network{first.network(), first.prefix}.text());
    column->Add(new wxStaticText(this, wxID_ANY,
                                 wxString::Format("These cameras answered through adapter %s (%s) without an address "
                                                  "of its network %s.\nGive each an address in that network:",
                                                  interface, wxString::FromUTF8(first.text()), network)),
                0, wxALL, 10);
    auto* grid = new wxFlexGridSizer(4, 4, 12);
    for (const char* heading : {"Serial number", "MAC address", "Current address", "New address"})
        grid->Add(new wxStaticText(this, wxID_ANY, heading));
    // Each proposal is added to proposedOrTaken before the next camera is proposed for, so no two
    // cameras get the same proposal. When Propose finds none, the field starts empty and nothing
    // is added.
    std::vector<uint32_t> proposedOrTaken = taken_;
    for (const auto& camera : cameras_) {
        const auto proposed = AddressProposal::Propose(first, proposedOrTaken);
        if (proposed)
            proposedOrTaken.push_back(*proposed);
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(camera.serial)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(camera.mac)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, wxID_ANY, CurrentAddress(camera)), 0, wxALIGN_CENTER_VERTICAL);
        // fields_ follows the order of cameras_, and Refusal and Assignments pair field i with
        // camera i on that basis.
        fields_.push_back(new wxTextCtrl(this, wxID_ANY,
                                         proposed ? wxString::FromUTF8(Ipv4Network::AddressText(*proposed)) : ""));
        grid->Add(fields_.back(), 1, wxEXPAND);
    }
    column->Add(grid, 0, wxLEFT | wxRIGHT, 10);
    column->Add(new wxStaticText(this, wxID_ANY,
                                 "A camera keeps the new address only until it restarts; to keep it for good, set it "
                                 "in the camera's own configuration."),
                0, wxALL, 10);
    column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    // Binding wxID_OK here lets OnOk stop the default OK handling.
    Bind(wxEVT_BUTTON, &AssignAddressDialog::OnOk, this, wxID_OK);
}

std::optional<wxString> AssignAddressDialog::Refusal() const
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        // For field i, others holds the taken addresses plus every other field that parses; fields
        // that do not parse are judged on their own turn.
        std::vector<uint32_t> others = taken_;
        for (size_t j = 0; j < fields_.size(); ++j) {
            const auto entered = Ipv4Network::ParseAddress(fields_[j]->GetValue().utf8_string());
            if (j != i && entered)
                others.push_back(*entered);
        }
        const std::string text = fields_[i]->GetValue().Strip(wxString::both).utf8_string();
        // The first refusal ends the check, so one camera's problem is reported at a time,
        // prefixed with its serial.
        if (const auto refusal = AddressProposal::Refusal({cameras_[i].mac, text, std::nullopt}, adapter_, others))
            return wxString::Format("Camera %s: %s", wxString::FromUTF8(cameras_[i].serial),
                                    wxString::FromUTF8(*refusal));
    }
    return std::nullopt;
}

std::vector<AssignAddressDialog::Assignment> AssignAddressDialog::Assignments() const
{
    std::vector<Assignment> assignments;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const auto ip = Ipv4Network::ParseAddress(fields_[i]->GetValue().Strip(wxString::both).utf8_string());
        // A field that does not parse becomes 0, which is why the result is meaningful only once
        // Refusal gives none.
        assignments.push_back({cameras_[i], ip.value_or(0)});
    }
    return assignments;
}

void AssignAddressDialog::OnOk(wxCommandEvent& event)
{
    if (const auto refusal = Refusal()) {
        wxMessageBox(*refusal, "Invalid Camera Address", wxOK | wxICON_ERROR, this);
        return;
    }
    // Skip lets the default OK handling close the dialog; returning without it, as above, keeps
    // the dialog open.
    event.Skip();
}
