// How a load of a server item into the front document ended. The loads tell
// the user themselves, with one alert, of every outcome but a full load and
// a missing front document; a caller adds no second alert for those.
#pragma once

enum class MTLoadOutcome {
    kLoaded,        // everything the item holds was built
    kNoDocument,    // no front document: nothing asked, nothing told
    kNotLoaded,     // the rendering did not arrive, or nothing of it was built
    kTooLarge,      // the rendering is beyond the builders' limits
    kNothingToLoad, // the item holds nothing, and nothing was built
    kPartlyLoaded,  // some of the item's children were not built
};

// Whether the load has told the user how it ended.
constexpr bool MTLoadTold(MTLoadOutcome outcome) {
    return outcome != MTLoadOutcome::kLoaded && outcome != MTLoadOutcome::kNoDocument;
}
