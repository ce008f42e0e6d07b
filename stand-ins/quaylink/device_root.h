// The device is the folder named by QUAYLINK_ROOT. Every device path is turned into something
// openable here and only here, so that nothing outside that folder is ever read, written or removed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "unique_fd.h"

namespace quaylink {

// An entry to create, remove or rename: the folder that holds it, pinned inside the root, and its
// name there. The entry itself is never followed when it is a symbolic link.
struct EntryInside {
    UniqueFd folder;  // O_PATH descriptor of a folder inside the root
    std::string name;
};

class DeviceRoot {
public:
    // The root from QUAYLINK_ROOT, by its real path; nothing when the variable is unset or empty
    // or does not name a folder. Resolved at the first call and again only when the variable
    // names another folder; copies share the one resolved root.
    static std::optional<DeviceRoot> Find();

    const std::string& path() const { return resolved_->path; }

    // An O_PATH descriptor of what the device path names; invalid when the path is refused (not
    // absolute, a "." or ".." element), missing, or passes through a symbolic link anywhere, its
    // last element included: a link is never followed, so a folder swapped for one while a caller
    // walks the device fails the walk rather than leading it into another folder.
    UniqueFd Open(const char* devicePath) const;
    // The folder holding the path's last element, and that element; nothing when the path is
    // refused, names the root itself, or its folder is missing or reached through a link.
    std::optional<EntryInside> Entry(const char* devicePath) const;
    // Whether the root holds an entry of this name (a link counts as itself, it is not followed).
    bool Holds(const char* name) const;

private:
    struct Resolved {
        std::string path;  // real path, no trailing "/" (except for "/" itself)
        UniqueFd folder;   // O_PATH descriptor of the root, where every look-up starts
    };
    explicit DeviceRoot(std::shared_ptr<const Resolved> resolved) : resolved_(std::move(resolved)) { }
    static std::shared_ptr<const Resolved> Resolve(const char* variable);
    // An O_PATH descriptor of a path relative to a folder inside the root, no element of which may
    // be a symbolic link.
    UniqueFd OpenInside(int folderFd, const char* relative, int flags) const;

    std::shared_ptr<const Resolved> resolved_;
};

// Reopens an O_PATH descriptor for real access with the given open flags.
UniqueFd Reopen(const UniqueFd& pathFd, int flags);

}  // namespace quaylink
