/*
 * Builds the program's icon bundles from PNG data compiled into the program. Each bundle is a
 * function-local static, filled on first use with one decoded PNG for each requested size that the
 * embedded table carries for its group; sizes the table lacks are skipped. The small tray icon is
 * then picked from the tray bundle by the system metric.
 */
#include "icons/AppIcons.h"

#include "icons/IconData.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/settings.h>

namespace {

const EmbeddedIcon* findIcon(int group, int size)
{
  for (std::size_t index = 0; index < embeddedIconCount; ++index) {
    if (embeddedIcons[index].group == group && embeddedIcons[index].size == size)
      return &embeddedIcons[index];
  }
  return nullptr;
}

void fillBundle(wxIconBundle& bundle, int group, std::initializer_list<int> sizes)
{
  // A bundle that holds icons is returned as it is; one that decoded nothing stays empty and is
  // tried again on the next call.
  if (!bundle.IsEmpty())
    return;
  for (const int size : sizes)
    addIconFromResource(bundle, group, size);
}

}  // namespace

void addIconFromResource(wxIconBundle& bundle, int group, int size)
{
  const EmbeddedIcon* icon = findIcon(group, size);
  if (icon == nullptr)
    return;
  // PNG decoding needs its handler registered, and it is added only once.
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
    wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream stream(icon->data, icon->length);
  const wxImage image(stream, wxBITMAP_TYPE_PNG);
  if (!image.IsOk())
    return;
  wxIcon converted;
  converted.CopyFromBitmap(wxBitmap(image));
  if (converted.IsOk())
    bundle.AddIcon(converted);
}

const wxIconBundle& windowIcons()
{
  static wxIconBundle bundle;
  fillBundle(bundle, 100, {16, 20, 24, 32, 48, 64});
  return bundle;
}

const wxIconBundle& trayIcons()
{
  static wxIconBundle bundle;
  fillBundle(bundle, 101, {16, 20, 24, 32});
  return bundle;
}

wxIcon smallTrayIcon()
{
  int width = wxSystemSettings::GetMetric(wxSYS_SMALLICON_X);
  // The metric can be unknown on some systems, in which case 16 pixels is used.
  if (width <= 0)
    width = 16;
  return trayIcons().GetIcon(wxSize(width, width), wxIconBundle::FALLBACK_NEAREST_LARGER);
}
