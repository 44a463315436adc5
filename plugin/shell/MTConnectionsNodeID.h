#pragma once
#include "host/ui/TreeView.h"

// One row of the server-address list: the address and its place (0 for the
// root, 1 to N for the rows in order).
class MTConnectionsNodeID : public NodeIDClass {
public:
    static NodeID_rv Create(const PMString& text, int32 index) {
        return new MTConnectionsNodeID(text, index);
    }
    MTConnectionsNodeID(const PMString& text, int32 index) : fText(text), fIndex(index) {}
    ~MTConnectionsNodeID() override = default;

    int32 GetNodeType() const override;
    // Orders rows by their place only.
    int32 Compare(const NodeIDClass* other) const override;
    NodeIDClass* Clone() const override { return new MTConnectionsNodeID(fText, fIndex); }
    // The stream form holds the text only.
    void Read(IPMStream* stream) override { fText.ReadWrite(stream); }
    void Write(IPMStream* stream) const override { const_cast<PMString&>(fText).ReadWrite(stream); }

    const PMString& GetText() const { return fText; }
    int32 GetIndex() const { return fIndex; }

private:
    PMString fText;
    int32 fIndex;
};
