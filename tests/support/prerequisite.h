#pragma once

#include <QString>
#include <QTest>

#include <unistd.h>

// A test that cannot run here for want of a tool, a service or a privilege. For a
// developer who runs it without root, that is a skip: the machine may lack what the
// install step provides. Where the tests run as root (scripts/test does, and CI), the
// install step has provided it, so a missing one is a fault to see, not a reason for the
// fault tests to stop running unnoticed: the test fails with the reason.
inline bool missingPrerequisiteIsAFault()
{
    return geteuid() == 0;
}

#define SKIP_OR_FAIL(reason, isFault)                                                              \
    do {                                                                                           \
        if (isFault)                                                                               \
            QFAIL(qPrintable(QStringLiteral("%1 (the install step provides it where the "          \
                                            "tests run as root)")                                  \
                                 .arg(reason)));                                                   \
        QSKIP(qPrintable(reason));                                                                 \
    } while (false)

// A fixture (small tmpfs, disk image, Samba share, session bus) that did not come up:
// skipped or failed as above, unless the fixture says that what it lacks is a limit of
// this machine's kernel, which no install step changes.
#define SKIP_OR_FAIL_WITHOUT(fixture)                                                              \
    SKIP_OR_FAIL((fixture).skipReason(), (fixture).missingIsAFault())
