/*
 * Carries out the privileged changes of the capture filter. Each public method takes the exclusive
 * lock beside the state file, acts on the kernel through FilterPins, AdapterAttachment and
 * FilterObject, and then saves the FilterRecord that a restart restores from. Install and Remove
 * let go of the lock before they enable or disable the service, because the service's start takes
 * the same lock. LoadFrom checks, opens and loads a new object before Teardown removes the
 * installed one, so a bad folder or object leaves the current filter as it is. ReattachLocked and
 * Record expect the caller to hold the lock already.
 */
#include "xdpfilter/FilterControl.h"

#include "xdpfilter/AdapterAttachment.h"
#include "xdpfilter/AttachedProgram.h"
#include "xdpfilter/FilterLock.h"
#include "xdpfilter/FilterObject.h"
#include "xdpfilter/FilterService.h"
#include "xdpfilter/InterfaceName.h"
#include "xdpfilter/TrustedFolder.h"

#include <net/if.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

std::string Lines(const std::string& first, const std::string& second)
{
    // Joins two messages with a newline and drops either side that is empty: ("a", "") gives "a",
    // and ("a", "b") gives "a\nb".
    return first.empty() ? second : second.empty() ? first : first + "\n" + second;
}

// The interfaces there are now, by index.
std::set<unsigned> Interfaces()
{
    std::set<unsigned> found;
    // if_nameindex returns null when it fails, and the set then stays empty; its list ends at the
    // entry whose index is 0.
    if (struct if_nameindex* all = ::if_nameindex()) {
        for (const struct if_nameindex* entry = all; entry->if_index != 0; ++entry)
            found.insert(entry->if_index);
        ::if_freenameindex(all);
    }
    return found;
}

FilterResult Unlocked(const FilterLock& lock)
{
    // The lock's problem is empty when another holder has it, so this message names that case
    // instead.
    return FilterResult::Failed(lock.problem().empty() ? "another change of the capture filter is under way"
                                                       : lock.problem());
}

}  // namespace

FilterControl::FilterControl(FilterPaths paths) : paths_(std::move(paths)), pins_(paths_.pinRoot) {}

FilterResult FilterControl::Install(const std::string& folder)
{
    FilterResult installed;
    {
        const FilterLock lock(paths_.stateFile, true);
        if (!lock.held())
            return Unlocked(lock);
        FilterRecord record;
        std::string problem;
        // Load resets the record before reading, so after a failure the new install starts from an
        // empty record with no adapters.
        FilterRecord::Load(paths_.stateFile, record, problem);  // a broken record restores nothing
        installed = LoadFrom(folder.empty() ? FilterPaths::PackageFolder() : folder, record);
        if (!installed.ok)
            return installed;
        // The record is saved before reattaching. Reattachment failures only add to the text and
        // do not clear ok.
        installed = Record(record, installed);
        if (installed.ok)
            installed.text = Lines(installed.text, ReattachLocked(record).text);
    }
    // The service's own start takes the lock: asked for only once it is free.
    const FilterResult service = FilterService::Enable();
    // Succeeds only when both the install and the service's enabling succeed; the messages of both
    // are joined.
    return {installed.ok && service.ok, Lines(installed.text, service.text)};
}

FilterResult FilterControl::LoadFrom(const std::string& folder, FilterRecord& record)
{
    char resolved[PATH_MAX];
    struct stat info {};
    // realpath makes the folder absolute and resolves its links, so the record keeps the resolved
    // path; stat then requires a directory.
    if (!::realpath(folder.c_str(), resolved) || ::stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode))
        return FilterResult::Failed("there is no folder " + folder);
    const std::string object = std::string(resolved) + "/" + FilterNames::kObjectFile;
    std::string problem;
    if (!TrustedFolder::Check(object, problem))
        return FilterResult::Failed("the capture filter is not loaded from " + folder + ": " + problem);
    // The new object is opened and loaded into the kernel while the old filter is still installed,
    // so a refused object changes nothing.
    const auto filter = FilterObject::FromFile(object, problem);
    if (!filter || !filter->Load(problem))
        return FilterResult::Failed(problem);
    // Only now is the installed filter detached and unpinned; if that fails, the new object is
    // dropped unpinned.
    const FilterResult removed = Teardown();
    if (!removed.ok)
        return removed;
    // When preparing or pinning fails, whatever was already pinned is removed so that Installed()
    // does not report a half-pinned filter; the unpin's own error is discarded.
    if (!pins_.Prepare(problem) || !filter->Pin(pins_.root(), problem)) {
        std::string ignored;
        pins_.Unpin(ignored);
        return FilterResult::Failed("cannot install the capture filter: " + problem);
    }
    record.installed = true;
    record.folder = resolved;
    return FilterResult::Done("the capture filter is installed from " + std::string(resolved));
}

FilterResult FilterControl::Remove()
{
    FilterResult removed;
    {
        const FilterLock lock(paths_.stateFile, true);
        if (!lock.held())
            return Unlocked(lock);
        // Teardown comes first: if it fails, neither the record nor the service is touched.
        removed = Teardown();
        if (!removed.ok)
            return removed;
        FilterRecord record;
        std::string problem;
        FilterRecord::Load(paths_.stateFile, record, problem);
        // Only the installed flag is cleared; the adapters stay recorded, so a later Install
        // attaches to them again.
        record.installed = false;
        removed = Record(record, FilterResult::Done("the capture filter is removed"));
    }
    // The service is disabled after the lock is released, for the same reason as in Install.
    const FilterResult service = FilterService::Disable();
    return {removed.ok && service.ok, Lines(removed.text, service.text)};
}

FilterResult FilterControl::Teardown()
{
    const AdapterAttachment attachment(pins_);
    // The current interfaces are joined with the indexes of the pinned links, so a link left on a
    // vanished interface is detached as well.
    std::set<unsigned> indexes = Interfaces();
    for (const unsigned linked : pins_.LinkedInterfaces())
        indexes.insert(linked);  // its interface may be gone
    for (const unsigned index : indexes) {
        const std::string name = InterfaceName::Of(index);
        // An index with no name is reported as, for example, "interface 7". The first failed
        // detach stops the loop and leaves the pins in place.
        const FilterResult detached = attachment.Detach(name.empty() ? "interface " + std::to_string(index) : name, index);
        if (!detached.ok)
            return detached;
    }
    std::string problem;
    // Unpinning comes after every detach because Unpin removes the links folder, and that works
    // only once it is empty.
    if (!pins_.Unpin(problem))
        return FilterResult::Failed("cannot unpin the capture filter: " + problem);
    return FilterResult::Done("");
}

FilterResult FilterControl::Enable(const std::string& interfaceName)
{
    // An index of 0 means there is no such interface; this is checked before the lock, so an
    // unknown name does not wait.
    const unsigned index = InterfaceName::Index(interfaceName);
    if (index == 0)
        return FilterResult::Failed("there is no interface named " + interfaceName);
    const FilterLock lock(paths_.stateFile, true);
    if (!lock.held())
        return Unlocked(lock);
    if (!pins_.Installed())
        return FilterResult::Failed("the capture filter is not installed");
    const FilterResult attached = AdapterAttachment(pins_).Attach(interfaceName, index);
    if (!attached.ok)
        return attached;
    FilterRecord record;
    std::string problem;
    FilterRecord::Load(paths_.stateFile, record, problem);
    // Add ignores a name that is already recorded, so enabling an interface twice keeps a single
    // entry.
    record.Add(interfaceName);
    // If saving fails, the result is a failure even though the filter stays attached.
    return Record(record, attached);
}

FilterResult FilterControl::Disable(const std::string& interfaceName)
{
    // Valid checks only the name's form, so an interface that no longer exists can still be
    // dropped from the record.
    if (!InterfaceName::Valid(interfaceName))
        return FilterResult::Failed("there is no interface named " + interfaceName);
    const FilterLock lock(paths_.stateFile, true);
    if (!lock.held())
        return Unlocked(lock);
    FilterRecord record;
    std::string problem;
    FilterRecord::Load(paths_.stateFile, record, problem);
    const bool recorded = record.Drop(interfaceName);
    const unsigned index = InterfaceName::Index(interfaceName);
    // For a vanished interface, it fails only when the name was not recorded either; otherwise
    // only the record is updated.
    if (index == 0) {
        if (!recorded)
            return FilterResult::Failed("there is no interface named " + interfaceName);
        return Record(record, FilterResult::Done("there is no interface named " + interfaceName +
                                                 " now; the capture filter is no longer restored on it"));
    }
    const FilterResult detached = AdapterAttachment(pins_).Detach(interfaceName, index);
    // The record is saved only when the detach succeeded and the name was recorded; otherwise the
    // detach's result comes back alone.
    return detached.ok && recorded ? Record(record, detached) : detached;
}

FilterResult FilterControl::Restore()
{
    const FilterLock lock(paths_.stateFile, true);
    if (!lock.held())
        return Unlocked(lock);
    FilterRecord record;
    std::string problem;
    // Unlike Install, a broken record stops the restore here; a missing record loads as empty and
    // succeeds with nothing to do.
    if (!FilterRecord::Load(paths_.stateFile, record, problem))
        return FilterResult::Failed("nothing restored: " + problem);
    FilterResult loaded = FilterResult::Done("");
    // After a restart the pins are gone, so the object is loaded again from the recorded folder;
    // if the XDP pin is still present, nothing is reloaded.
    if (record.installed && !pins_.Installed())
        loaded = LoadFrom(record.folder, record);
    if (!loaded.ok)
        return loaded;
    // Reports success even when some reattachments failed; their messages are still included.
    return {true, Lines(loaded.text, ReattachLocked(record).text)};
}

FilterResult FilterControl::Reattach()
{
    // With wait false, a lock held by another change gives an empty problem, and this returns
    // success with no text.
    const FilterLock lock(paths_.stateFile, false);
    if (!lock.held())
        return lock.problem().empty() ? FilterResult::Done("") : Unlocked(lock);
    FilterRecord record;
    std::string problem;
    if (!FilterRecord::Load(paths_.stateFile, record, problem))
        return FilterResult::Failed(problem);
    return ReattachLocked(record);
}

FilterResult FilterControl::ReattachLocked(const FilterRecord& record)
{
    // Without the XDP pin nothing is installed, so there is nothing to attach.
    if (!pins_.Installed())
        return FilterResult::Done("");
    const AdapterAttachment attachment(pins_);
    FilterResult all = FilterResult::Done("");
    for (const std::string& name : record.adapters) {
        const unsigned index = InterfaceName::Index(name);
        // An adapter is skipped when it is absent (index 0), or when both programs, recognised by
        // their kernel names, are attached to it already.
        if (index == 0 || (AttachedProgram::Xdp(index).Is(FilterNames::kXdpProgram) &&
                           AttachedProgram::TcEgress(index).Is(FilterNames::kTcProgram)))
            continue;  // gone for now, or attached already
        const FilterResult attached = attachment.Attach(name, index);
        // One failed adapter makes the whole result fail, but the loop goes on with the rest.
        all.ok = all.ok && attached.ok;
        all.text = Lines(all.text, attached.text);
    }
    return all;
}

FilterResult FilterControl::Record(const FilterRecord& record, const FilterResult& done)
{
    std::string problem;
    if (record.Save(paths_.stateFile, problem))
        return done;
    // The kernel change stays in place; for example: "the capture filter is removed, but a restart
    // will not restore it: …".
    return FilterResult::Failed(done.text + ", but a restart will not restore it: " + problem);
}
