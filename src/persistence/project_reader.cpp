#include "persistence/project_reader.h"

#include <algorithm>

namespace kavrin {

ProjectReader::ProjectReader(std::string_view bytes) : document_(ProfileDocument::parse(bytes)) {
  const std::int32_t count = number(kCountKey);
  if (count <= 0) return;
  const std::size_t keys = document_.keys(kIndexSection).size();
  rowCount_ = std::min<std::size_t>(static_cast<std::size_t>(count), keys + kRowsBeyondIndexKeys);
}

Text ProjectReader::text(TextView section, TextView key) const {
  return document_.getString(section, key, {}, kProjectTextLimit + 1);
}

bool ProjectReader::accepted() const {
  return !text(kMainSection, u"CurrentPath").empty() || !text(kMainSection, u"Format").empty();
}

IndexItem ProjectReader::row(std::size_t i) const {
  IndexItem item;
  item.Index = text(kIndexSection, fromInt(static_cast<std::int64_t>(i)));
  item.OldName = text(item.Index, kRowKeys[0]);
  item.Preview = text(item.Index, kRowKeys[1]);
  item.Result = text(item.Index, kRowKeys[2]);
  item.SourcePath = text(item.Index, kRowKeys[3]);
  return item;
}

ProjectSettings ProjectReader::settings() const {
  ProjectSettings s;
  s.DefaultPath = text(kMainSection, u"DefaultPath");
  s.CurrentPath = text(kMainSection, u"CurrentPath");
  s.Destination = text(kMainSection, u"Destination");
  s.ChangeDestination = number(u"ChangeDestination");
  s.AlwaysOnTop = number(u"AlwaysOnTop");
  s.Duplicate = number(u"Duplicate");
  s.ShowHidenFiles = number(u"ShowHidenFiles");
  s.ShowSystemFiles = number(u"ShowSystemFiles");
  s.naming.Type = number(u"Type");
  s.naming.AutomaticDigit = number(u"AutomaticDigit");
  s.naming.Numeric = number(u"Numeric");
  s.naming.StartFrom = text(kMainSection, u"StartFrom");
  s.naming.Format = text(kMainSection, u"Format");
  s.naming.Suffix = text(kMainSection, u"Suffix");
  // The step box keeps the low 16 bits, as a signed number.
  s.naming.Step = static_cast<std::int16_t>(static_cast<std::uint16_t>(number(u"Step") & 0xFFFF));
  s.Undo = number(u"Undo");
  s.RenamedToItem = number(u"RenamedToItem");
  return s;
}

}  // namespace kavrin
