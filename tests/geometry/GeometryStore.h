#pragma once

#include <wx/gdicmn.h>
#include <wx/log.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

// The four stored values of a rectangle, keyed x, y, w and h, as text.
using GeometryValues = std::map<std::string, std::string>;
GeometryValues ValuesOf(const wxRect& rect);
std::ostream& operator<<(std::ostream& out, const wxRect& rect);

// A configuration store as the file it lives in, by default the one of this test process.
// Each instance starts from no file and drops the toolkit's global store object, so that
// the next reader loads the file afresh, as the next run of the program would.
class GeometryStore {
public:
    explicit GeometryStore(std::string path = OwnPath());
    ~GeometryStore();
    GeometryStore(const GeometryStore&) = delete;
    GeometryStore& operator=(const GeometryStore&) = delete;

    // The file the toolkit keeps this process's store in.
    static std::string OwnPath();
    // Drops the global store object without writing anything.
    static void Forget();

    const std::string& path() const { return path_; }

    // Replaces the file with this text.
    void WriteText(const std::string& text) const;
    // Replaces the file with one group "MainFrame" holding these entries.
    void WriteValues(const GeometryValues& values) const;
    bool Exists() const;
    // Removes the file and whatever a failed write left beside it.
    void Remove() const;
    // The entries of one group of the file, as their text.
    GeometryValues Values(const std::string& group = "MainFrame") const;

private:
    std::string path_;
};

// Collects what the toolkit logs while it exists.
class LogCapture : public wxLog {
public:
    LogCapture();
    ~LogCapture() override;

    const std::vector<std::string>& messages() const { return messages_; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

private:
    wxLog* previous_;
    std::vector<std::string> messages_;
};
