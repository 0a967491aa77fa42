// Helpers of the XML model tests: a readable dump of a tree and lines from text.
#pragma once

#include "model/XmlProject.h"

#include <string>

// One line per element: indentation, tag, attributes in order and the escaped text. Appends to
// out, so that a deep tree costs the size of its dump and not that size once per level.
inline void AppendXmlTree(std::string& out, const TXMLItem& item, int depth) {
  for (int i = 0; i < item.Items().Count(); ++i) {
    const TXMLItem& child = *item.Items()[i];
    out.append(static_cast<size_t>(depth) * 2, ' ').append(StringToUtf8(child.Tag()));
    for (int a = 0; a < child.ElementNames().Count(); ++a)
      out.append(" ").append(StringToUtf8(child.ElementNames()[a])).append("=[")
          .append(StringToUtf8(child.ElementValues()[a])).append("]");
    if (!child.Value().empty()) out.append(" {").append(StringToUtf8(child.Value())).append("}");
    out += '\n';
    AppendXmlTree(out, child, depth + 1);
  }
}

inline std::string DumpXml(const TXMLProject& doc) {
  std::string out;
  AppendXmlTree(out, *doc.RootItem(), 0);
  return out;
}

// Lines of a UTF-8 text split at "\n".
inline TStringList XmlLines(std::string_view utf8) {
  TStringList lines;
  size_t start = 0;
  while (true) {
    size_t nl = utf8.find('\n', start);
    lines.Add(U(utf8.substr(start, nl == std::string_view::npos ? nl : nl - start)));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Parses UTF-8 lines into a fresh document and dumps it.
inline std::string ParseAndDump(std::string_view utf8, bool base64 = false) {
  TXMLProject doc(base64);
  doc.loadFromStringList(XmlLines(utf8));
  return DumpXml(doc);
}
