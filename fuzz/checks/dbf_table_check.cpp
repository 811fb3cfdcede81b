/*
 * Writes the bytes to a scratch file, opens it as a TDbf_File and compares what comes back with a
 * DbfTableModel built from the same bytes. A table the model refuses has to be refused on opening
 * too; an accepted one goes through reads, declaration, write-back and a second opening, in that
 * order. The reads come first because they start from the untouched record buffer of a newly
 * opened table. The checks hand back the empty text or the first problem found, and a problem ends
 * the run.
 */
#include "checks/dbf_table_check.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "checks/dbf_table_model.h"
#include "checks/declaration_check.h"
#include "checks/scratch_file.h"
#include "dbf/dbf_file.h"
#include "text/number_text.h"

namespace zelvor {
namespace {

// These sit at the edges of the strict comparison in Expected: at 0 even an empty text fails, at 1
// an empty text alone passes, and at 11 a text of 10 bytes passes while one of 11 does not.
constexpr uint32_t kCapacities[] = {0, 1, 11, 50, 512};
constexpr double kUntouchedNumber = -12345.5;
const char kUntouchedText[] = "untouched";

// Names that tables rarely or never carry, besides every field's own name.
const std::string_view kOddNames[] = {"", "NP", "TIN", "S_NAR", "RIK", "PERIOD", "np", "\r",
                                      "AAAAAAAAAAA", "AAAAAAAAAAAA"};

// Starts out as a failed read that wrote nothing. Expected returns it in this state for failures,
// so a ReadField that returns false but has altered either output is caught.
struct Reading {
  bool ok = false;
  double number = kUntouchedNumber;
  std::string text = kUntouchedText;
};

bool SameNumber(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameReading(const Reading& a, const Reading& b) {
  return a.ok == b.ok && SameNumber(a.number, b.number) && a.text == b.text;
}

std::string Describe(const Reading& r) {
  return std::string(r.ok ? "true" : "false") + " number " + std::to_string(r.number) +
         " text of " + std::to_string(r.text.size()) + " bytes";
}

// What ReadField of a field whose text is |text| has to give at |capacity|;
// |field| -1 stands for an index out of range.
Reading Expected(const DbfTableModel& model, int32_t field, const std::string& text,
                 uint32_t capacity) {
  Reading reading;
  if (field < 0) return reading;
  // A numeric field succeeds at any capacity, 0 included, and empties the text; the capacity
  // bounds the other fields alone.
  if (model.IsNumeric(field)) {
    reading = {true, NumberText(text), ""};
  } else if (text.size() < capacity) {
    reading = {true, 0.0, text};
  }
  return reading;
}

Reading ReadByIndex(const TDbf_File& table, int32_t field, uint32_t capacity) {
  Reading reading;
  reading.ok = table.ReadField(field, &reading.number, &reading.text, capacity);
  return reading;
}

Reading ReadByName(const TDbf_File& table, std::string_view name, uint32_t capacity) {
  Reading reading;
  reading.ok = table.ReadFieldByName(name, &reading.number, &reading.text, capacity);
  return reading;
}

// The names read by name, each with the field it has to find: every field's
// own name and a few that tables rarely or never carry.
struct NamedField {
  std::string_view name;
  int32_t field;
};

// A named object rather than a temporary, so that the choice between it and the full list in
// CheckReads binds by reference and copies nothing.
const std::vector<NamedField> kNoNames;

std::vector<NamedField> NamesToRead(const DbfTableModel& model) {
  std::vector<NamedField> names;
  for (std::string_view name : kOddNames) names.push_back({name, model.FirstFieldNamed(name)});
  for (int32_t f = 0; f < model.FieldCount(); ++f) {
    const std::string_view name = model.FieldName(f);
    // With a repeated name the later field expects the first one's index: two fields both named A
    // give two entries for field 0. The names are views into the bytes behind the model, so the
    // list must not outlive them.
    names.push_back({name, model.FirstFieldNamed(name)});
  }
  return names;
}

// Every field of the record buffer, and indices out of range, at every
// capacity; by name too for the |names| given.
std::string CheckRecordBuffer(const TDbf_File& table, const DbfTableModel& model,
                              const std::vector<NamedField>& names, int32_t record) {
  const std::string where = "record " + std::to_string(record) + ", ";
  std::vector<std::string> texts(model.FieldCount());
  for (int32_t f = 0; f < model.FieldCount(); ++f) texts[f] = model.FieldText(record, f);
  std::vector<int32_t> fields;
  for (int32_t f = 0; f < model.FieldCount(); ++f) fields.push_back(f);
  for (int32_t f : {-1, model.FieldCount(), INT32_MIN, INT32_MAX}) fields.push_back(f);
  const std::string no_text;
  for (int32_t f : fields) {
    const bool in_range = f >= 0 && f < model.FieldCount();
    for (uint32_t capacity : kCapacities) {
      const Reading expected =
          Expected(model, in_range ? f : -1, in_range ? texts[f] : no_text, capacity);
      const Reading actual = ReadByIndex(table, f, capacity);
      if (!SameReading(expected, actual)) {
        return where + "field " + std::to_string(f) + ", capacity " + std::to_string(capacity) +
               ": ReadField gave " + Describe(actual) + ", expected " + Describe(expected);
      }
    }
  }
  for (const NamedField& named : names) {
    for (uint32_t capacity : {0u, 512u}) {
      const Reading expected = Expected(model, named.field,
                                        named.field >= 0 ? texts[named.field] : no_text, capacity);
      const Reading actual = ReadByName(table, named.name, capacity);
      if (!SameReading(expected, actual)) {
        return where + "ReadFieldByName of field " + std::to_string(named.field) + " gave " +
               Describe(actual) + ", expected " + Describe(expected);
      }
    }
  }
  return "";
}

std::string CheckReads(TDbf_File& table, const DbfTableModel& model) {
  if (table.RecordCount() != model.RecordCount()) return "RecordCount differs from the header";
  const std::vector<NamedField> names = NamesToRead(model);
  for (const NamedField& named : names) {
    if (table.FindField(named.name) != named.field) {
      return "FindField gave " + std::to_string(table.FindField(named.name)) + " for field " +
             std::to_string(named.field);
    }
  }
  // A read by name is FindField, checked above, and a read by index: every
  // record is read by index, the fresh buffer and the first and last records
  // by name too (each read by name scans the descriptors).
  std::string problem = CheckRecordBuffer(table, model, names, -1);
  // Tracks which record the buffer should hold. It stays -1 when the table has no records, since
  // last is then -1 and the loop never runs.
  int32_t current = -1;
  const int32_t last = model.RecordCount() - 1;
  for (int32_t r = 0; problem.empty() && r <= last; ++r) {
    if (!table.GoToRecord(r)) return "GoToRecord failed for record " + std::to_string(r);
    current = r;
    problem = CheckRecordBuffer(table, model, r == 0 || r == last ? names : kNoNames, r);
  }
  if (!problem.empty()) return problem;
  for (int32_t r : {-1, model.RecordCount(), INT32_MIN, INT32_MAX}) {
    if (table.GoToRecord(r)) return "GoToRecord accepted record " + std::to_string(r);
  }
  return CheckRecordBuffer(table, model, names, current);  // the failures changed nothing
}

// Expects two texts that differ; equal ones would report a byte past the last. Lengths are
// compared first, which lets the loop index both texts with one bound. "abcd" against "abXd" gives
// byte 2.
std::string FirstDifference(std::string_view expected, std::string_view actual) {
  if (expected.size() != actual.size()) {
    return "length " + std::to_string(actual.size()) + " instead of " +
           std::to_string(expected.size());
  }
  std::size_t at = 0;
  while (at < expected.size() && expected[at] == actual[at]) ++at;
  return "byte " + std::to_string(at) + " changed";
}

std::string CheckFileHolds(const std::string& path, std::string_view expected,
                           const char* after) {
  const std::optional<std::string> now = ReadScratch(path);
  if (!now) return std::string("the table cannot be read back ") + after;
  if (*now == expected) return "";
  return std::string("the file ") + after + ": " + FirstDifference(expected, *now);
}

}  // namespace

std::string CheckDbfTable(std::string_view bytes, const std::string& scratch_path) {
  if (!WriteScratch(scratch_path, bytes)) return "cannot write the scratch table " + scratch_path;
  const std::optional<DbfTableModel> model = DbfTableModel::Of(bytes);

  std::unique_ptr<TDbf_File> table;
  const TableOpen opened = TDbf_File::Open(scratch_path, &table);
  // The file was written just above, so failing to open it is a problem whatever its bytes are; a
  // damaged table has to be refused with a different result.
  if (opened == TableOpen::kCannotOpen) return "an existing, writable table could not be opened";
  if (!model) {
    if (opened == TableOpen::kOpened) return "a damaged table was opened";
    if (table) return "a refused table was handed out";
    return CheckFileHolds(scratch_path, bytes, "after a refusal");
  }
  if (opened != TableOpen::kOpened || !table) return "a sound table was refused";

  if (std::string problem = CheckReads(*table, *model); !problem.empty()) return problem;
  if (std::string problem = CheckDeclarationOf(*table, *model); !problem.empty()) return problem;
  if (!table->WriteBack()) return "the write-back failed";
  // Destroys the table before the file is read back, so the comparison also covers anything its
  // destruction does to the file.
  table.reset();
  // Worked out from the original bytes, not from the file, so an error in the write-back cannot
  // leak into the expectation.
  const std::string written_back = model->AfterWriteBack();
  if (std::string problem = CheckFileHolds(scratch_path, written_back, "after the write-back");
      !problem.empty()) {
    return problem;
  }

  // A run whose declaration cannot be saved closes the table without the
  // write-back: the file stays exactly as it is.
  if (TDbf_File::Open(scratch_path, &table) != TableOpen::kOpened) {
    return "the written-back table was refused";
  }
  table->CloseWithoutWriteBack();
  table.reset();
  // The reference is the normalised content, not |bytes|, because the second opening started from
  // the file the write-back had left.
  return CheckFileHolds(scratch_path, written_back, "after closing without the write-back");
}

}  // namespace zelvor
