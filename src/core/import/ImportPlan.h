#pragma once

#include "core/entries/EntryData.h"
#include "core/entries/EntryLines.h"
#include "core/import/ImportCsv.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What an import does with each row of the file, decided before anything changes: the preview
// shows it, the import carries it out.
namespace imports {

// Why a value cannot be stored as it is (bits of PlannedRow::faults).
enum Fault : unsigned {
    FaultComma = 1,   // the data file separates the fields with commas
    FaultNoCp932 = 2, // a character with no CP932 form (an emoji, for instance)
    FaultControl = 4, // a control character (a line break, a tab ...)
};
inline constexpr Fault AllFaults[] = {FaultComma, FaultNoCp932, FaultControl};

enum class FaultChoice { Skip, Strip };
enum class DuplicateChoice { Skip, Number, Replace };
enum class GenreChoice { Last, WholePath };

struct ImportChoices {
    // Per kind of fault, indexed like AllFaults.
    FaultChoice faults[3] = {FaultChoice::Skip, FaultChoice::Skip, FaultChoice::Skip};
    DuplicateChoice duplicate = DuplicateChoice::Number;
    GenreChoice genre = GenreChoice::Last;
    // The vault the rows go into is sealed: its entries keep notes, one-time passwords and
    // the exact values their lines cannot hold, so no value has a fault and the fault
    // choices do not apply.
    bool sealedVault = false;

    FaultChoice& of(Fault fault);
    FaultChoice of(Fault fault) const;
};

// What a row stored without its faulty characters carries at the end of its title, so that
// the entries to check can be found with the title search.
inline constexpr std::string_view StrippedMark = " [文字削除]";
// The title of a row that has neither a title nor a web site.
inline constexpr std::string_view UntitledTitle = "（無題）";
// What a vault that is not sealed would keep if it were (the preview's counts say it).
inline constexpr std::string_view SealedVaultKeeps =
    "メモとワンタイムパスワードは、暗号化したデータファイルに保存されます。"
    "コンマや絵文字などを含む値も、そのまま保存されます"
    "（ｵﾌﾟｼｮﾝの「ﾃﾞｰﾀﾌｧｲﾙをﾊﾟｽﾜｰﾄﾞで暗号化する」）。";

// Bits of PlannedRow::changedFields and keptFields beside the fields' (1 << EntryField).
inline constexpr unsigned NoteBit = 1u << FieldCount;
inline constexpr unsigned OtpBit = 1u << (FieldCount + 1);

enum class RowAction { Add, Replace, Skip };
enum class SkipReason { None, NotAPassword, Fault, Duplicate };

struct PlannedRow {
    RowAction action = RowAction::Skip;
    SkipReason reason = SkipReason::None;
    unsigned faults = 0;      // Fault bits of the row's values
    unsigned faultFields = 0; // bit (1 << EntryField) per field with a fault
    bool stripped = false;    // stored without the faulty characters
    bool duplicate = false;   // its title was in the list already, or on an earlier row
    bool inList = false;      // ... in the list (else only on an earlier row of the file)
    bool renamed = false;     // " (2)" ... was added to its title
    std::size_t replaces = 0; // the list's line that it replaces (Replace)
    // Replace: the fields whose value changes, and those the file leaves empty, which keep
    // the list's value (bits 1 << EntryField, NoteBit, OtpBit).
    unsigned changedFields = 0;
    unsigned keptFields = 0;
    bool sealed = false; // planned for a sealed vault
    // Why the row's one-time password cannot be used (from totp::parse, Japanese); empty when
    // it can be, or the row has none.
    std::string otpRefusal;
    std::string line; // the entry line to store (CP932); empty when skipped
    // What the entry keeps beside its line: in a sealed vault the row's note, its one-time
    // password as an otpauth URI labelled with the title, and the exact value of each field
    // the line cannot hold; on replacing, the list entry's for what the row leaves empty.
    // Null when there is nothing.
    SharedExtras extras;
};

struct ImportCounts {
    // What the rows are (a row may be several of these; "whole" is none of them).
    std::size_t whole = 0;
    std::size_t notCarried = 0;
    std::size_t cannotStore = 0;
    std::size_t duplicates = 0;
    std::size_t notPasswords = 0;
    // Not sealed: the rows whose notes, one-time password or characters a sealed vault
    // would keep.
    std::size_t keptIfSealed = 0;
    // What happens to them.
    std::size_t added = 0;
    std::size_t replaced = 0;
    std::size_t skipped = 0;
};

struct ImportPlan {
    std::vector<PlannedRow> rows; // one per imported entry, in order
    ImportCounts counts;
};

// Decides every row. Titles are compared with the list's (and earlier rows') without regard
// to letter case; a title that an entry line cannot hold as it is, by its exact text. The duplicate
// choice applies to titles in the list: skip the row, number it, or replace the list's entry (once;
// its fields the row leaves empty keep their values). Rows of the file that repeat a title of an
// earlier row are always kept, numbered: browsers title every row after its site's host. A missing
// date becomes the other date of the row, else `today` (CP932 yyyy/mm/dd).
ImportPlan planImport(const std::vector<ImportedEntry>& entries, const EntryLines& list,
                      const ImportChoices& choices, std::string_view today);

// Whether any entry's genre is a nested path (the genre choice matters).
bool hasNestedGenres(const std::vector<ImportedEntry>& entries);

// Carries the plan out: replaced lines are set in place, added lines appended in order, each
// with its extras.
void applyImport(const ImportPlan& plan, EntryLines& list);

// The preview's texts (UTF-8, Japanese).
// What happens to the row: "追加", "置き換え" or "読み込まない".
std::string actionText(const PlannedRow& row);
// Why and how, for every row that is not carried whole; empty for one that is. Into a vault
// that is not sealed, it also says what a sealed one would keep of the row.
std::string describeRow(const ImportedEntry& entry, const PlannedRow& row);
// The name of one of ImportedEntry::notCarried's keys.
std::string notCarriedName(std::string_view key);
// The counts: what the rows are, then what happens to them; then SealedVaultKeeps, when a
// sealed vault would keep more of a row.
std::string describeCounts(const ImportPlan& plan);

// Wipes the secrets of the entries, as soon as they are no longer needed.
void wipe(std::vector<ImportedEntry>& entries);
void wipe(ImportPlan& plan);

} // namespace imports
