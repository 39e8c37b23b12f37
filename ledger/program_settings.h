#pragma once

#include <QString>

#include "file_locations.h"
#include "holdings/dividend_tax.h"
#include "imports/broker_import.h"
#include "settings/ex_ini_file.h"
#include "settings/window_geometry.h"

// The program's settings file "Kabuledger.ini": its whole layout (where it lives:
// file_locations.h).
//
//   [FORM]  POSITION.X, POSITION.Y    the main window's left and top edge, in pixels
//           SIZE.XSize, SIZE.YSize    its width and height (outer bounds, frame included)
//   [CHART] POSITION.X, POSITION.Y,   the chart window's bounds, as [FORM]'s, once it
//           SIZE.XSize, SIZE.YSize    has been opened
//   [SBI]   銘柄No, 銘柄, 保有株数,    the broker export's field positions of code, name,
//           取得単価, 予想1株配当       shares, price and dividend (defaults: those of
//                                     imports::BrokerColumns): the keys are those
//                                     columns' captions
//   [税]    所得税, 住民税              the tax rates on dividends, in percent (defaults
//                                     15.315 and 5); only read, never written
//
// Values are plain integers, but for the tax rates, which are decimal texts with "."
// (holdings::parseTaxRate); a missing key or one that does not read gives the default
// (for the window: where it stands now). Names match without regard to letter case,
// and the file is rewritten after every change.
namespace ledger {

inline constexpr char16_t kSettingsFileName[] = u"Kabuledger.ini";

// Points `ini` at the settings file at `path` (its full path, as locateFiles gives it)
// and reads it. An absent file gives empty settings. Throws textio::UserError when the
// file exists but cannot be read (cannotOpenError), is no regular file, such as a named
// pipe (cannotOpenNotRegularFileError), or cannot be decoded (the malformed UTF-8
// message, with the file's full path as the detail); the program cannot start then.
void openProgramSettingsFile(settings::TExIniFile& ini, const QString& path);

// Sets the window's left, top, width and height from [FORM], in this order, each
// defaulting to the window's current value, and returns the mapping of [SBI]. Never
// throws.
imports::BrokerColumns loadProgramSettings(const settings::TExIniFile& ini,
                                           settings::SettingsWindow& window);

// Writes the window's left, top, width and height, then the mapping, key by key in the
// order of the layout, into the settings file `file`, which `ini` was opened on; each
// write rewrites the file. First makes the file's folder when file.createsFolder
// (prepareFolder). Throws textio::UserError cannotCreateError(file.path, errno) when
// that folder cannot be made, and from the first write that fails; the later keys are
// then not written.
void saveProgramSettings(settings::TExIniFile& ini, const FileLocation& file,
                         const settings::SettingsWindow& window,
                         const imports::BrokerColumns& columns);

// The chart window's left, top, width and height from [CHART], each defaulting to the
// window's current value; never throws. And their writing, as saveProgramSettings writes
// [FORM], with its failures.
void loadChartWindowSettings(const settings::TExIniFile& ini, settings::SettingsWindow& window);
void saveChartWindowSettings(settings::TExIniFile& ini, const FileLocation& file,
                             const settings::SettingsWindow& window);

// The broker column mapping alone, as loadProgramSettings gives it.
imports::BrokerColumns readBrokerColumns(const settings::TExIniFile& ini);

// The tax rates of [税], each the default of holdings::TaxRates where its key is missing
// or does not read as a rate. Never throws.
holdings::TaxRates readTaxRates(const settings::TExIniFile& ini);

}  // namespace ledger
