/*
 * Maps WindowSettings onto the settings file's keys. One table of keys and member pointers drives
 * the five options, so reading the user's file, reading the practice's defaults and saving all go
 * through the same options in the same order. A geometry that cannot be read is held back as an
 * error until the options and the start folder have been read.
 */
#include "store/window_settings.h"

#include "errors/user_error.h"
#include "store/form_geometry.h"
#include "store/ini_file.h"
#include "store/split_string.h"
#include "store/stored_names.h"

#include <optional>

namespace store {

namespace {

// The options in the order existing settings files list them.
struct OptionKey
{
    // key refers to the stored-name constant; value points at the option's flag in WindowOptions.
    const QString &key;
    bool WindowOptions::*value;
};

// This order is also the order saveWindowSettings writes them in.
const OptionKey kOptionKeys[] = {
    {kBeginsWithKey, &WindowOptions::beginsWith},
    {kStayOnTopKey, &WindowOptions::stayOnTop},
    {kShowStartFolderKey, &WindowOptions::showStartFolder},
    {kTidyLogsKey, &WindowOptions::tidyLogs},
    {kIgnoreAccentsKey, &WindowOptions::ignoreAccents},
};

} // namespace

void loadWindowSettings(WindowSettings &settings, const QString &section, const QRect &workArea,
                        const QString &defaultStartFolder, const QString &file)
{
    settings.unreadGeometry.clear();
    std::optional<palvoric::UserError> geometryError;
    // A missing key yields the current geometry formatted, so parsing it leaves settings.geometry
    // as it was.
    const QString stored =
        iniReadString(section, kGeometryKey, formatGeometry(settings.geometry), file);
    try {
        // The stored text is split at ":" into the pieces applyGeometryPieces reads and checks
        // against workArea.
        applyGeometryPieces(splitString(stored, QStringLiteral(":")), settings.geometry, workArea);
    } catch (const palvoric::UserError &error) {
        // One bad value costs no other: the practice's start folder and options stay.
        geometryError = error;
        // The raw text is kept so that a save writes it back instead of the partly read geometry.
        settings.unreadGeometry = stored;
    }
    WindowOptions &options = settings.options;
    // Each option's current value serves as its default, so a missing key keeps it.
    for (const OptionKey &option : kOptionKeys)
        options.*option.value =
            iniReadBool(kOptionsSection, option.key, options.*option.value, file);
    settings.startFolder =
        iniReadString(kStartFolderSection, kStartFolderKey, defaultStartFolder, file);
    // The geometry error is raised only after every other value has been read.
    if (geometryError)
        throw *geometryError;
}

void loadWindowDefaults(WindowSettings &settings, const QString &defaultStartFolder,
                        const QString &defaultsFile)
{
    if (defaultsFile.isEmpty()) { // an empty path would name the user's own settings
        settings.startFolder = defaultStartFolder;
        return;
    }
    WindowOptions &options = settings.options;
    // The same table and keys as the user's file, read from the defaults file; the geometry is
    // left alone.
    for (const OptionKey &option : kOptionKeys)
        options.*option.value =
            iniReadBool(kOptionsSection, option.key, options.*option.value, defaultsFile);
    settings.startFolder =
        iniReadString(kStartFolderSection, kStartFolderKey, defaultStartFolder, defaultsFile);
}

void saveWindowSettings(const WindowSettings &settings, const QString &section, const QString &file)
{
    // One whole set of values in one replacement, never a mix with another process's save.
    const auto flag = [](bool on) {
        return on ? QStringLiteral("1") : QStringLiteral("0");
    };
    QList<IniValue> values;
    // The unread text, when there is one, is written back in place of the geometry.
    values.append({section, kGeometryKey,
                   settings.unreadGeometry.isEmpty() ? formatGeometry(settings.geometry)
                                                     : settings.unreadGeometry});
    for (const OptionKey &option : kOptionKeys)
        values.append({kOptionsSection, option.key, flag(settings.options.*option.value)});
    values.append({kStartFolderSection, kStartFolderKey, settings.startFolder});
    // showStartFolder is written twice: once among the options and again as the display section's
    // panel key.
    values.append({kDisplaySection, kStartFolderPanelKey, flag(settings.options.showStartFolder)});
    // One call gets every value, so they are written together in one replacement.
    iniWriteStrings(values, file);
}

} // namespace store
