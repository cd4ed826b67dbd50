# Sourced by the desktop benchmarks: a PulseAudio sound server of the
# bench's own, with a null sink (it plays into nothing, at the pace of a
# sound card), in a scratch folder and on a socket of its own, so that no
# sound server of the machine is touched.  The programs started after
# `kelpar_start_sound_server FOLDER` talk to it (PULSE_SERVER); with
# `kelpar_no_sound_server FOLDER` they find no sound system at all.
#
#   . "$root/bench/sound_server.sh"
#   kelpar_start_sound_server "$work/pulse" || exit 1   # sets sound_pid
#   ...
#   kelpar_stop_sound_server

sound_pid=""

kelpar_start_sound_server() {   # folder
    local folder=$1
    if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
        if [[ $(id -u) -eq 0 ]]; then
            apt-get update -qq && apt-get install -y -qq --no-install-recommends pulseaudio pulseaudio-utils >/dev/null
        elif command -v sudo >/dev/null; then
            sudo apt-get update -qq && sudo apt-get install -y -qq --no-install-recommends pulseaudio pulseaudio-utils >/dev/null
        fi
    fi
    if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
        echo "sound server: pulseaudio and pactl are missing (scripts/install-deps.sh installs them)" >&2
        return 1
    fi
    mkdir -p "$folder/home" "$folder/runtime"
    chmod 700 "$folder/runtime"
    # Its own home and runtime folder: no cookie, no state or socket of
    # another server is read or written.
    HOME=$folder/home XDG_RUNTIME_DIR=$folder/runtime XDG_CONFIG_HOME=$folder/home/.config \
        PULSE_RUNTIME_PATH=$folder/runtime PULSE_STATE_PATH=$folder/home DBUS_SESSION_BUS_ADDRESS=disabled: \
        pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit \
        --disallow-module-loading --log-target=stderr --log-level=error \
        -L "module-null-sink sink_name=kelpar_null" \
        -L "module-native-protocol-unix socket=$folder/socket auth-anonymous=1" \
        >"$folder/log" 2>&1 &
    sound_pid=$!
    export PULSE_SERVER="unix:$folder/socket"
    export SDL_AUDIODRIVER=pulseaudio
    for _ in $(seq 50); do
        if timeout 2 pactl info >/dev/null 2>&1; then return 0; fi
        kill -0 "$sound_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "sound server: PulseAudio did not start:" >&2
    cat "$folder/log" >&2
    kelpar_stop_sound_server
    return 1
}

kelpar_no_sound_server() {   # folder
    mkdir -p "$1"
    export PULSE_SERVER="unix:$1/no-server-here"
    export SDL_AUDIODRIVER=pulseaudio
}

# The streams playing into the null sink now.
kelpar_sound_streams() {
    timeout 2 pactl list short sink-inputs 2>/dev/null | wc -l
}

kelpar_stop_sound_server() {
    if [[ -n "$sound_pid" ]]; then
        kill "$sound_pid" 2>/dev/null || true
        wait "$sound_pid" 2>/dev/null || true
    fi
    sound_pid=""
}
