# Sourced by the scripts that start the game (tests, benchmarks, the soak
# and fuzz runs, the browser test): HOME and the XDG_* folders pointed at a
# new empty folder, removed when the script ends, so that no run reads or
# writes the real home.  The same as support/scratch_home.h for the test
# programs.
#
#   . "$root/tests/support/scratch_home.sh"   # sets KELPAR_SCRATCH_HOME
KELPAR_SCRATCH_HOME=$(mktemp -d "${TMPDIR:-/tmp}/kelpar-home-XXXXXX")
export HOME=$KELPAR_SCRATCH_HOME
export XDG_DATA_HOME=$HOME/.local/share
export XDG_CONFIG_HOME=$HOME/.config
export XDG_CACHE_HOME=$HOME/.cache
export XDG_STATE_HOME=$HOME/.local/state
export XDG_RUNTIME_DIR=$HOME/.runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
kelpar_remove_scratch_home() { chmod -R u+rwx "$KELPAR_SCRATCH_HOME" 2>/dev/null; rm -rf "$KELPAR_SCRATCH_HOME"; }
