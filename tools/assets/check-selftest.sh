# The harness of the asset checks' self-tests; sourced, not run. The sourcing script sets
# `checker` (the check script) and `copy` (the folder, below $tmp, that the check reads in the
# broken cases) and defines fresh(), which lays out a clean copy there.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
failures=0

# expect_pass DESCRIPTION FOLDER: the check must accept FOLDER.
expect_pass() {
    if "$checker" "$2" >"$tmp/out" 2>&1; then
        echo "pass: $1"
    else
        echo "FAIL: $(basename "$checker") rejects $1:"
        grep FAIL "$tmp/out"
        failures=1
    fi
}

# expect_fail DESCRIPTION FILE COMMAND...: run COMMAND in a fresh copy; expect exactly one
# failure, and that one naming FILE.
expect_fail() {
    local what=$1 file=$2
    shift 2
    fresh
    (cd "$copy" && "$@")
    if "$checker" "$copy" >"$tmp/out" 2>&1; then
        echo "FAIL: not caught: $what"
        failures=1
    elif [ "$(grep -c '^FAIL' "$tmp/out")" != 1 ] || ! grep -q "^FAIL $file:" "$tmp/out"; then
        echo "FAIL: $what: expected one failure, naming $file; got:"
        grep -v '^ok' "$tmp/out"
        failures=1
    else
        echo "pass: caught $what"
    fi
}
