# The program's version and release date are those of the newest entry of
# debian/changelog, the one place they are written: the package needs them there, and
# everything else (the executable's version section, the AppStream description, the
# manual pages) is generated from them at build time.
#
# Sets palvoric_version ("22.2.3.0"), palvoric_release_date ("2026-12-10"),
# palvoric_release_year, and the release month in English and French for the manual
# pages (palvoric_release_month_en, palvoric_release_month_fr).
set(palvoric_changelog ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${palvoric_changelog})
file(STRINGS ${palvoric_changelog} palvoric_changelog_lines)

list(GET palvoric_changelog_lines 0 palvoric_changelog_head)
if(NOT palvoric_changelog_head MATCHES "^palvoric \\(([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+)[)~+-]")
    message(FATAL_ERROR "debian/changelog does not begin with \"palvoric (MAJOR.MINOR.PATCH.TWEAK)\": "
                        "${palvoric_changelog_head}")
endif()
set(palvoric_version ${CMAKE_MATCH_1})

# The newest entry's trailer: " -- Name <address>  Thu, 10 Dec 2026 20:00:00 +0000".
set(palvoric_release_date "")
foreach(line IN LISTS palvoric_changelog_lines)
    if(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        set(day ${CMAKE_MATCH_1})
        set(month_abbreviation ${CMAKE_MATCH_2})
        set(palvoric_release_year ${CMAKE_MATCH_3})
        set(palvoric_release_date found)
        break()
    endif()
endforeach()
if(NOT palvoric_release_date)
    message(FATAL_ERROR "debian/changelog: no trailer line with a date after the first entry")
endif()

set(months_abbreviated Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(months_en January February March April May June July August September October November
              December)
set(months_fr janvier février mars avril mai juin juillet août septembre octobre novembre
              décembre)
list(FIND months_abbreviated ${month_abbreviation} month_index)
if(month_index LESS 0)
    message(FATAL_ERROR "debian/changelog: unknown month ${month_abbreviation}")
endif()
list(GET months_en ${month_index} palvoric_release_month_en)
list(GET months_fr ${month_index} palvoric_release_month_fr)
math(EXPR month_number "${month_index} + 1")
if(month_number LESS 10)
    set(month_number 0${month_number})
endif()
math(EXPR day "${day}")
if(day LESS 10)
    set(day 0${day})
endif()
set(palvoric_release_date ${palvoric_release_year}-${month_number}-${day})
