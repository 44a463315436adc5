#include "TPublisher.h"

// Books and their documents are made from the temporary document files; until
// the document builder is linked in, the run ends after the split and names
// no produced file.
K2Vector<PMString> TPublisher::PublishAllBooks(const PMString&, short, const PMString&,
                                               const K2Vector<PMString>&, bool16, const PMString&,
                                               const PMString&, short, bool16, int32) {
    return {};
}
