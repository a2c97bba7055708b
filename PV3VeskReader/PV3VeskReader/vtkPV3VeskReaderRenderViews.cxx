// Lists the renderers of ParaView's render views for the reader's patch-name labels. They exist
// only where the client's application core runs in the same process (the GUI in built-in mode);
// pvbatch and pvpython have none.

#include "vtkPV3VeskReaderViews.h"

#include "pqApplicationCore.h"
#include "pqRenderView.h"
#include "pqServerManagerModel.h"
#include "vtkSMRenderViewProxy.h"

namespace
{

std::vector<vtkRenderer*> paraViewRenderers()
{
    std::vector<vtkRenderer*> renderers;
    pqApplicationCore* core = pqApplicationCore::instance();
    if (!core)
    {
        return renderers;
    }
    for (pqRenderView* view : core->getServerManagerModel()->findItems<pqRenderView*>())
    {
        renderers.push_back(view->getRenderViewProxy()->GetRenderer());
    }
    return renderers;
}

const bool installed = (vtkPV3VeskReaderSetRenderViews(&paraViewRenderers), true);

} // namespace
