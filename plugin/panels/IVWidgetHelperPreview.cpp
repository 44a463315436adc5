// The image viewer's preview area: showing it, the large preview of a file
// and the five information lines of a media item.
#include "IVWidgetHelper.h"
#include "IVWidgets.h"
#include "ProjectTVServer.h"
#include "TGenericWidgets.h"

#include <initializer_list>

namespace {

// One information line: the key's text, its separator, and the server's
// value when there is one; after a size, the unit.
struct InfoLine {
    WidgetID widget;
    const char* key;
    const char* separator;
    const char* field; // a data field; null for the name and display name
    const char* unit;  // the key of a unit after a value, or null
};

constexpr InfoLine kLines[] = {
    {kIVNameLineWID, "0x149700kMTItemNameStringKey", ": ", nullptr, nullptr},
    {kIVDisplayNameLineWID, "0x149700kMTItemDisplayNameStringKey", ": ", nullptr, nullptr},
    {kIVDimensionsLineWID, "0x149700kIVImageInfoSizeDimensions", " ", "Dimensions", nullptr},
    {kIVFormatLineWID, "0x149700kIVImageInfoFormat", " ", "Mime Type", nullptr},
    {kIVSizeLineWID, "0x149700kIVImageInfoSize", " ", "Size", "0x149700kIVImageInfoBytes"},
};

PMString Translated(const char* key) {
    PMString s(key);
    s.Translate();
    return s;
}

} // namespace

void IVWidgetHelper::ShowHidePreview(int16 show) {
    TGenericWidgets::HideControl(kIVPreviewAreaWID, show ? kFalse : kTrue, kIVPanelWID);
}

void IVWidgetHelper::DoBigPreview(const IDFile& file) {
    IControlView* preview = IVWidgets::Find(kIVBigPreviewWID);
    InterfacePtr<IBoolData> rebuild(preview, IID_IBOOLDATA);
    if (!rebuild)
        return;
    rebuild->Set(kTrue);
    if (InterfacePtr<ISysFileData> data(preview, IID_ISYSFILEDATA); data) {
        data->Set(file);
        preview->Invalidate();
    }
}

void IVWidgetHelper::SetImageInfo(const PMString& mediaID) {
    InterfacePtr<ITextControlData> texts[std::size(kLines)];
    for (size_t i = 0; i < std::size(kLines); ++i) {
        texts[i] =
            InterfacePtr<ITextControlData>(IVWidgets::Find(kLines[i].widget), IID_ITEXTCONTROLDATA);
        if (!texts[i])
            return;
    }
    TCorvantis* facade = ProjectTVServer::Facade();
    for (size_t i = 0; i < std::size(kLines); ++i) {
        const InfoLine& line = kLines[i];
        PMString value = i == 0   ? facade->GetItemNameByID(mediaID)
                         : i == 1 ? facade->GetItemDisplayNameByID(mediaID)
                                  : facade->GetDataFieldValue(mediaID, PMString(line.field));
        // Server text is shown as it came, never looked up as a key.
        PMString text = Translated(line.key);
        text.Append(line.separator);
        if (!value.IsEmpty()) {
            text.Append(value);
            if (line.unit) {
                text.Append(" ");
                text.Append(Translated(line.unit));
            }
        }
        text.SetTranslatable(kFalse);
        texts[i]->SetString(text, kTrue, kTrue);
    }
}
