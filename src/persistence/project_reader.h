#pragma once
// Reads a project file: the settings of section "Main" and the rows, with
// the format's rules (profile_document.h). Any bytes are accepted; what is
// missing reads as an empty text or 0, and every text comes back cut to
// kProjectTextLimit.
//
// The row count is "Count", bounded by what the file can hold: a row the
// file really keeps has its key in section "Index", so at most
// kRowsBeyondIndexKeys rows beyond those keys are made (the empty rows a
// save stopped part way leaves). A "Count" of two billion in a small file
// then costs a few megabytes, not all the memory.
//
// It answers as a ProfileDocument of the same bytes would, but keeps only
// what a load asks for, as places in the file's text: the keys of "Main"
// and "Index", and of every section the four row keys. So a file of 100,000
// rows costs its text and about 150 bytes a row, with no allocation per key.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "naming/index_item.h"
#include "persistence/name_table.h"
#include "persistence/profile_text.h"
#include "persistence/project_state.h"

namespace kavrin {

inline constexpr std::size_t kRowsBeyondIndexKeys = 65536;

class ProjectReader {
 public:
  explicit ProjectReader(std::string_view bytes);
  // The same, reading the text in the file's own memory where it can.
  explicit ProjectReader(ProfileBytes file);
  // What it keeps points into its own text, which a copy or a move of a
  // short text would leave behind.
  ProjectReader(const ProjectReader&) = delete;
  ProjectReader& operator=(const ProjectReader&) = delete;

  // Whether the load takes the file: "CurrentPath" or "Format" holds a text.
  bool accepted() const;
  std::size_t rowCount() const { return rowCount_; }
  // Row i (below rowCount): its Index text from section "Index", the other
  // four texts from the section that text names. Unchecked, not selected.
  IndexItem row(std::size_t i) const;
  ProjectSettings settings() const;

 private:
  // The keys of one section, each with the value it first had.
  class Keys {
   public:
    void add(TextView key, TextView value);
    const TextView* find(TextView key) const;
    std::size_t size() const { return entries_.size(); }

   private:
    struct Entry {
      TextView key;
      TextView value;
    };
    NameTable table_;
    std::vector<Entry> entries_;
  };
  struct Section {
    TextView name;
    std::array<TextView, kRowKeys.size()> values{};
    std::uint8_t found = 0;  // a bit per row key seen
  };

  void read(TextView text);
  void openSection(TextView name);
  void addKey(TextView key, TextView value);
  const Section* findSection(TextView name) const;
  Text mainText(TextView key) const;
  std::int32_t number(TextView key) const;

  // The file's text, which every view points into: its own units or the
  // text decoded from them.
  ProfileBytes file_;
  Text decoded_;
  std::vector<Section> sections_;
  NameTable sectionTable_;
  std::uint32_t current_ = NameTable::kFree;  // the section being read
  std::uint32_t main_ = NameTable::kFree;
  std::uint32_t index_ = NameTable::kFree;
  Keys mainKeys_;
  Keys indexKeys_;
  std::size_t rowCount_ = 0;
};

}  // namespace kavrin
