/*
 * Keeps one configuration file under a test's control: the constructor and destructor each drop
 * the toolkit's global store object and delete the file with anything named after it, so a test
 * starts and ends with no stored geometry. Writes go straight to disk after the global store is
 * dropped, so the next reader builds its store from the file. Values reads a group back through
 * its own wxFileConfig on the same path, apart from the global one. LogCapture is the active log
 * target for its lifetime and puts the previous one back when destroyed.
 */
#include "tests/geometry/GeometryStore.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

GeometryValues ValuesOf(const wxRect& rect)
{
    // Formatted with std::to_string, so the rectangle (150, 90, 1000, 640) gives x "150", y "90",
    // w "1000", h "640", the same texts Values reads back from the file.
    return {{"x", std::to_string(rect.x)},
            {"y", std::to_string(rect.y)},
            {"w", std::to_string(rect.width)},
            {"h", std::to_string(rect.height)}};
}

std::ostream& operator<<(std::ostream& out, const wxRect& rect)
{
    // Prints as "150,90 1000x640" in failure messages.
    return out << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

GeometryStore::GeometryStore(std::string path) : path_(std::move(path))
{
    // Forget comes before Remove because dropping a store that still saves on deletion could write
    // the file again after it was removed.
    Forget();
    Remove();
    // The test's home folder may not exist yet; the toolkit does not create it.
    fs::create_directories(fs::path(path_).parent_path());
}

GeometryStore::~GeometryStore()
{
    Forget();
    Remove();
}

std::string GeometryStore::OwnPath()
{
    // The per-user file wxFileConfig uses for the application's name.
    return wxFileConfig::GetLocalFileName(wxTheApp->GetAppName()).utf8_string();
}

void GeometryStore::Forget()
{
    // Only what a save flushed counts: the store must not write again when deleted.
    wxConfigBase* store = wxConfigBase::Set(nullptr);
    // wxDynamicCast yields null for a store of another class and for no store at all; deleting
    // null does nothing.
    if (auto* file = wxDynamicCast(store, wxFileConfig))
        file->DisableAutoSave();
    delete store;
}

void GeometryStore::WriteText(const std::string& text) const
{
    // Drops any live store first, so one holding older values cannot overwrite this text when it
    // is dropped later.
    Forget();
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // this returns.
    std::ofstream(path_, std::ios::trunc) << text;
}

void GeometryStore::WriteValues(const GeometryValues& values) const
{
    // The map keeps its keys sorted, so the entries always come out as h, w, x, y.
    std::string text = "[MainFrame]\n";
    for (const auto& [name, value] : values)
        text += name + "=" + value + "\n";
    WriteText(text);
}

bool GeometryStore::Exists() const
{
    return fs::exists(path_);
}

void GeometryStore::Remove() const
{
    // A failed write leaves the toolkit's temporary files, named after the file, beside it.
    const fs::path file = path_;
    // With the error_code form, a missing folder ends the loop instead of throwing.
    std::error_code ignored;
    // Matches any name that begins with the file's name, the file itself included.
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ignored))
        if (entry.path().filename().string().rfind(file.filename().string(), 0) == 0)
            fs::remove_all(entry.path(), ignored);
}

GeometryValues GeometryStore::Values(const std::string& group) const
{
    // wxCONFIG_USE_LOCAL_FILE with the full path reads exactly this file.
    wxFileConfig file(wxEmptyString, wxEmptyString, wxString::FromUTF8(path_), wxEmptyString,
                      wxCONFIG_USE_LOCAL_FILE);
    file.SetPath("/" + wxString::FromUTF8(group));
    GeometryValues values;
    wxString name;
    long cookie = 0;
    // Lists only the entries directly in the group; a missing file or group gives an empty map.
    for (bool more = file.GetFirstEntry(name, cookie); more; more = file.GetNextEntry(name, cookie))
        values[name.utf8_string()] = file.Read(name, wxString()).utf8_string();
    return values;
}

LogCapture::LogCapture() : previous_(wxLog::SetActiveTarget(this)) {}

LogCapture::~LogCapture()
{
    wxLog::SetActiveTarget(previous_);
}

void LogCapture::DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&)
{
    // Keeps only the text; nothing is passed on to the previous target.
    messages_.push_back(message.utf8_string());
}
