#pragma once
// A picture of still parts of a frame, kept by the renderer's backend and drawn in their place
// until they change (see Node::setKeepsChildrenComposed). Each backend that can keep pictures
// derives its own.

namespace kite {

class KeptPicture {
public:
    KeptPicture() = default;
    virtual ~KeptPicture() = default;
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;
};

} // namespace kite
