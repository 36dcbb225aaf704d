# Sourced by the test scripts. missing_prerequisite WHAT: a tool the test needs is not
# there. Without root the test is skipped (exit 77), as a developer running one test
# expects; as root, as scripts/test and CI run it, the install step provides every tool,
# so the test fails instead of being skipped unnoticed.
missing_prerequisite() {
    if [ "$(id -u)" -eq 0 ]; then
        echo "FAIL: $1 (the install step provides it where the tests run as root)"
        exit 1
    fi
    echo "$1; skipping"
    exit 77
}
