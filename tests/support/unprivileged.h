// File rights seen as a player sees them, also where the tests run as root
// (as CI runs them), who may read and write anything.
#pragma once

#include <functional>
#include <string>

namespace testsupport {

// Runs `check` in a child process inside `folder` (names relative to it)
// as a user with no rights but a user's own: when this process is root, the
// child gives `folder` and what it holds to the user and group nobody
// (65534) and drops to them first.  The result of `check`; false when the
// child could not be made or could not drop its rights.
bool asUnprivilegedUser(const std::string& folder, const std::function<bool()>& check);

}  // namespace testsupport
