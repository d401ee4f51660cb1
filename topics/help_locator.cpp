#include "topics/help_locator.h"

#include <utility>

namespace toz {
namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr char kEntrySeparator = ';';
constexpr char kHostEntrySeparator = ':';

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A colon after a lone letter at the start of an entry names a drive
// ("C:\DOS"), also when the entry opens with blanks or its quote ("C:\HELP"
// between quotes); every other colon separates entries, as on this host.
bool IsDriveColon(std::string_view entrySoFar) {
  std::size_t start = entrySoFar.find_first_not_of(kBlank);
  if (start != std::string_view::npos && entrySoFar[start] == kQuote) {
    start = entrySoFar.find_first_not_of(kBlank, start + 1);
  }
  return start != std::string_view::npos && start + 1 == entrySoFar.size() &&
         IsAsciiLetter(entrySoFar[start]);
}

// The first candidate FindFirstFile finds wins; only whether its answer is
// empty counts, never the name it gives.
bool TryCandidate(FileSystem& fileSystem, std::string candidate, HelpFileSearch& search) {
  search.path = std::move(candidate);
  search.found = !fileSystem.FindFirstFile(search.path).empty();
  return search.found;
}

// The installed directory's candidate as the host writes it, for a search
// that found nothing.
std::string HostCandidate(std::string_view directory, std::string_view name) {
  std::string candidate(directory);
  if (!candidate.ends_with('/')) {
    candidate += '/';
  }
  return candidate += name;
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
  // Only the blank (32) is trimmed; tabs stay part of the text.
  const std::size_t last = text.find_last_not_of(kBlank);
  if (last == std::string_view::npos) {
    return "";
  }
  text = text.substr(0, last + 1);
  return std::string(text.substr(text.find_first_not_of(kBlank)));
}

std::string WithSeparator(std::string_view directory) {
  std::string result(directory);
  // Both separators end a directory text here; the one added is DOS's own.
  if (result.empty() || (result.back() != '\\' && result.back() != '/')) {
    result += '\\';
  }
  return result;
}

std::vector<std::string> SplitPathList(std::string_view pathValue) {
  std::vector<std::string> entries;
  std::string entry;
  for (const char c : pathValue) {
    const bool separates =
        c == kEntrySeparator || (c == kHostEntrySeparator && !IsDriveColon(entry));
    if (separates) {
      entries.push_back(std::move(entry));
      entry.clear();
    } else {
      entry += c;
    }
  }
  // The text after the last separator is an entry too, an empty one after a
  // trailing separator; an empty value holds no entry at all.
  if (!pathValue.empty()) {
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string CleanPathEntry(std::string_view entry) {
  // Quotes go before blanks, so quotes with blanks outside them stay.
  if (entry.size() >= 2 && entry.front() == kQuote && entry.back() == kQuote) {
    entry = entry.substr(1, entry.size() - 2);
  }
  return TrimBlanks(entry);
}

HelpFileSearch FindHelpFile(FileSystem& fileSystem,
                            const Environment& environment,
                            std::string_view installedHelpDirectory,
                            std::string_view helpFileName) {
  HelpFileSearch search;
  if (TryCandidate(fileSystem, std::string(helpFileName), search)) {
    return search;
  }

  // TOZCONFIG names one directory: no quotes removed, no splitting. Its
  // emptiness is tested before the blanks go, so blanks alone give the root.
  const std::string configDirectory = environment.GetEnv("TOZCONFIG");
  if (!configDirectory.empty()) {
    const std::string candidate =
        WithSeparator(TrimBlanks(configDirectory)) + std::string(helpFileName);
    if (TryCandidate(fileSystem, fileSystem.ShortenPath(candidate), search)) {
      return search;
    }
  }

  for (const std::string& rawEntry : SplitPathList(environment.GetEnv("PATH"))) {
    const std::string entry = CleanPathEntry(rawEntry);
    if (entry.empty()) {
      continue;
    }
    const std::string candidate = WithSeparator(entry) + std::string(helpFileName);
    if (TryCandidate(fileSystem, fileSystem.ShortenPath(candidate), search)) {
      return search;
    }
  }

  // The installed pages come last, so that every setting a user makes wins.
  // Their directory is a host path, however long and whatever it holds.
  if (!installedHelpDirectory.empty()) {
    search.path = fileSystem.FindInHostDirectory(installedHelpDirectory, helpFileName);
    search.found = !search.path.empty();
    search.onHost = true;
    if (!search.found) {
      search.path = HostCandidate(installedHelpDirectory, helpFileName);
    }
  }
  return search;
}

}  // namespace toz
