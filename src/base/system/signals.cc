#include "base/system/signals.h"

#include <atomic>
#include <cstring>

#include "base/system/directory.h"

namespace talvenmark {

namespace {

// More than a run ever has at once: two bulletins, each with the old one it
// keeps while the pair is renamed.
constexpr int listingCount = 16;
// A longer name cannot be opened (PATH_MAX), so no such file can be there.
constexpr std::size_t longestSpelling = 4095;

enum ListingState : int { unused, taken, listed };

// One file listed, or room for one.
struct Listing {
  std::atomic<int> state{unused};
  int directory = -1;
  char spelling[longestSpelling + 1];
};
static_assert(std::atomic<int>::is_always_lock_free);

Listing listings[listingCount];

}  // namespace

Descriptor ListedTemporaryFile::createListed(const Directory& directory, std::string& pattern) {
  const SignalsHeld held(/*faults=*/true);
  Descriptor fd = directory.createUnique(pattern);
  if (fd.valid()) list(directory, pattern);
  return fd;
}

void ListedTemporaryFile::list(const Directory& directory, const std::string& name) {
  unlist();
  const std::string spelling = directory.spelling(name);
  if (spelling.size() > longestSpelling) return;
  for (int at = 0; at < listingCount; ++at) {
    int expected = unused;
    if (!listings[at].state.compare_exchange_strong(expected, taken)) continue;
    listings[at].directory = directory.descriptor();
    std::memcpy(listings[at].spelling, spelling.c_str(), spelling.size() + 1);
    listings[at].state.store(listed, std::memory_order_release);
    listing_ = at;
    return;
  }
}

void ListedTemporaryFile::unlist() {
  if (listing_ < 0) return;
  listings[listing_].state.store(unused, std::memory_order_release);
  listing_ = -1;
}

void removeListedTemporaryFiles() {
  for (Listing& listing : listings) {
    if (listing.state.load(std::memory_order_acquire) == listed) {
      removeEntryAtOnce(listing.directory, listing.spelling);
    }
  }
}

}  // namespace talvenmark
