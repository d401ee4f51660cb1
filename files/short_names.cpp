/*
 * Gives the entries of a host directory unique 8.3 names and matches such names against DOS
 * patterns. Assignment makes three passes over the names, with one set of taken names between
 * them: names kept from before, then natural names, then numbered aliases. Each pass fills only
 * the slots still empty, so an earlier pass wins a conflict. Matching turns pattern and name into
 * fixed-width fields and compares them position by position.
 */
#include "files/short_names.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "files/dos_names.h"

namespace toz {
namespace {

constexpr std::size_t kNameLength = kDosNameLength;
constexpr std::size_t kExtensionLength = kDosExtensionLength;

struct AliasBasis {
  std::string name;
  std::string extension;
};

// The alias basis of FAT long names: upper case, blanks and leading full stops
// removed, the extension taken after the last full stop, the other full stops
// removed, every character that a short name cannot hold turned into '_'.
AliasBasis BasisOf(std::string_view hostName) {
  std::string text = DosUpperCase(hostName);
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  // Leading full stops go before the extension is sought; otherwise ".local" would give an empty
  // name with the extension LOC instead of the name LOCAL.
  const std::size_t firstKept = text.find_first_not_of('.');
  text.erase(0, firstKept == std::string::npos ? text.size() : firstKept);
  AliasBasis basis;
  const std::size_t lastStop = text.rfind('.');
  if (lastStop != std::string::npos) {
    basis.extension = text.substr(lastStop + 1, kExtensionLength);
    text.resize(lastStop);
  }
  // Only stops before the extension are left here: "archive.tar.gz" has become ARCHIVE.TAR with
  // extension GZ, and now gives ARCHIVETAR.
  text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
  basis.name = text;
  for (std::string* part : {&basis.name, &basis.extension}) {
    for (char& c : *part) {
      if (!IsShortNameCharacter(c)) {
        c = '_';
      }
    }
  }
  // A name of nothing but stops and blanks, such as "...", ends up here and gets the alias _~1.
  if (basis.name.empty()) {
    basis.name = '_';
  }
  return basis;
}

// The basis with the numeric tail ~n, the name cut to leave room for it.
std::string WithTail(const AliasBasis& basis, int number) {
  const std::string tail = '~' + std::to_string(number);
  // A longer tail takes more of the name: ~9 leaves six characters (DOCUME~9), ~10 leaves five
  // (DOCUM~10).
  const std::size_t kept = tail.size() < kNameLength ? kNameLength - tail.size() : 0;
  std::string alias = basis.name.substr(0, kept) + tail;
  if (!basis.extension.empty()) {
    alias += '.' + basis.extension;
  }
  return alias;
}

}  // namespace

std::vector<std::string> AssignShortNames(const std::vector<std::string>& sortedHostNames,
                                          const std::map<std::string, std::string>& kept) {
  std::vector<std::string> shortNames(sortedHostNames.size());
  std::set<std::string> taken;
  for (std::size_t i = 0; i < sortedHostNames.size(); ++i) {
    const auto before = kept.find(sortedHostNames[i]);
    // If two entries were kept with the same short name, the insertion fails for the second, which
    // then goes through the later passes like a new entry.
    if (before != kept.end() && taken.insert(before->second).second) {
      shortNames[i] = before->second;
    }
  }
  for (std::size_t i = 0; i < sortedHostNames.size(); ++i) {
    if (shortNames[i].empty() && IsNaturalShortName(sortedHostNames[i])) {
      std::string upper = DosUpperCase(sortedHostNames[i]);
      // Host names that differ only in case meet here: README.TXT takes the name, and readme.txt
      // is left for the alias pass, which makes it README~1.TXT.
      if (taken.insert(upper).second) {
        shortNames[i] = std::move(upper);
      }
    }
  }
  // The next tail number to try for each basis, so that a directory of many
  // similar long names is numbered in one pass.
  std::map<std::string, int> nextNumber;
  for (std::size_t i = 0; i < sortedHostNames.size(); ++i) {
    if (!shortNames[i].empty()) {
      continue;
    }
    const AliasBasis basis = BasisOf(sortedHostNames[i]);
    // Six characters are what a one-digit tail leaves of the name, so bases that would give the
    // same ~1 alias share a counter. The extension is part of the key because equal names with
    // different extensions do not collide.
    const std::string key = basis.name.substr(0, kNameLength - 2) + '.' + basis.extension;
    int& number = nextNumber.try_emplace(key, 1).first->second;
    std::string alias = WithTail(basis, number);
    // The counter alone does not prove an alias free: a kept or natural name may already look like
    // one, and longer tails can make bases with different keys meet. With LOCAL~1 taken by a
    // natural name, ".local" moves on to LOCAL~2.
    while (!taken.insert(alias).second) {
      alias = WithTail(basis, ++number);
    }
    // The reference points into the map, so this leaves the next entry with the same key to start
    // after the number just used.
    ++number;
    shortNames[i] = std::move(alias);
  }
  return shortNames;
}

std::string FirstAlias(std::string_view hostName) {
  return IsNaturalShortName(hostName) ? DosUpperCase(hostName) : WithTail(BasisOf(hostName), 1);
}

std::string DosFieldForm(std::string_view name) {
  std::string form(kNameLength + kExtensionLength, ' ');
  const std::size_t stop = name.find('.');
  // Without a stop, substr takes the whole name and the extension stays blank. That is why "*"
  // does not match TOZ64.DOC but "*.*" also matches README.
  const std::string_view parts[] = {name.substr(0, stop),
                                    stop == std::string_view::npos ? "" : name.substr(stop + 1)};
  const std::size_t starts[] = {0, kNameLength};
  const std::size_t lengths[] = {kNameLength, kExtensionLength};
  for (int field = 0; field < 2; ++field) {
    for (std::size_t i = 0; i < lengths[field] && i < parts[field].size(); ++i) {
      if (parts[field][i] == '*') {
        std::fill_n(form.begin() + static_cast<std::ptrdiff_t>(starts[field] + i),
                    lengths[field] - i, '?');
        break;
      }
      form[starts[field] + i] = parts[field][i];
    }
  }
  return form;
}

bool MatchesFieldForm(std::string_view patternForm, std::string_view nameForm) {
  for (std::size_t i = 0; i < patternForm.size(); ++i) {
    if (patternForm[i] != '?' && patternForm[i] != nameForm[i]) {
      return false;
    }
  }
  return true;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view shortName) {
  return MatchesFieldForm(DosFieldForm(pattern), DosFieldForm(shortName));
}

}  // namespace toz
