#ifndef vtkPV3VeskReaderViews_h
#define vtkPV3VeskReaderViews_h
// The renderers of the ParaView render views that show a reader, which receive its patch-name
// labels. Only the plugin links ParaView's client core, so the plugin installs the function that
// lists them; a reader used without it (or in a process without a client) has no views to label.

#include <vector>

class vtkPV3VeskReader;
class vtkRenderer;

using vtkPV3VeskRenderViewsFunction = std::vector<vtkRenderer*> (*)(vtkPV3VeskReader* reader);

void vtkPV3VeskReaderSetRenderViews(vtkPV3VeskRenderViewsFunction listRenderers);

#endif
