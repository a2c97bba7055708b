// The ParaView side of the reader's patch-name labels: which render views show a reader, and a
// hook that brings every reader's labels in line with its view before the view renders. Views
// exist only where the client's application core runs in the same process (the GUI in built-in
// mode); pvbatch and pvpython have none.

#include "vtkPV3VeskReaderViews.h"

#include "vtkPV3VeskReader.h"

#include "pqApplicationCore.h"
#include "pqDataRepresentation.h"
#include "pqPipelineSource.h"
#include "pqRenderView.h"
#include "pqServerManagerModel.h"
#include "vtkSMProxy.h"
#include "vtkSMRenderViewProxy.h"

#include <QPointer>

#include <cstring>

namespace
{

vtkRenderer* rendererOf(pqRenderView* view)
{
    return view->getRenderViewProxy()->GetRenderer();
}

// The reader behind a pipeline source, or null for any other source.
vtkPV3VeskReader* readerOf(pqPipelineSource* source)
{
    vtkSMProxy* proxy = source->getProxy();
    // Asking another kind of proxy for its object could create one on this side.
    if (!proxy || !proxy->GetXMLName() || std::strcmp(proxy->GetXMLName(), "PV3VeskReader") != 0)
    {
        return nullptr;
    }
    return vtkPV3VeskReader::SafeDownCast(proxy->GetClientSideObject());
}

bool shows(pqPipelineSource* source, pqView* view)
{
    for (int port = 0; port < source->getNumberOfOutputPorts(); ++port)
    {
        pqDataRepresentation* representation = source->getRepresentation(port, view);
        if (representation && representation->isVisible())
        {
            return true;
        }
    }
    return false;
}

void updateLabelsOfView(pqServerManagerModel* model, pqRenderView* view)
{
    for (pqPipelineSource* source : model->findItems<pqPipelineSource*>())
    {
        if (vtkPV3VeskReader* reader = readerOf(source))
        {
            reader->UpdatePatchNamesInView(rendererOf(view), shows(source, view));
        }
    }
}

void watchView(pqServerManagerModel* model, pqView* view)
{
    if (auto* renderView = qobject_cast<pqRenderView*>(view))
    {
        QObject::connect(renderView, &pqView::beginRender, renderView,
                         [model, renderView]() { updateLabelsOfView(model, renderView); });
    }
}

// Connects the hooks once per model: every render view, present and future, updates the labels
// before it renders; a source taken out of the pipeline takes its labels out of every view,
// even while something still holds the reader.
void watchViews(pqServerManagerModel* model)
{
    static QPointer<pqServerManagerModel> watched;
    if (watched == model)
    {
        return;
    }
    watched = model;

    for (pqView* view : model->findItems<pqView*>())
    {
        watchView(model, view);
    }
    QObject::connect(model, &pqServerManagerModel::viewAdded, model,
                     [model](pqView* view) { watchView(model, view); });
    QObject::connect(model, &pqServerManagerModel::preSourceRemoved, model,
                     [model](pqPipelineSource* source)
                     {
                         if (vtkPV3VeskReader* reader = readerOf(source))
                         {
                             for (pqRenderView* view : model->findItems<pqRenderView*>())
                             {
                                 reader->UpdatePatchNamesInView(rendererOf(view), false);
                             }
                         }
                     });
}

std::vector<vtkRenderer*> renderersShowing(vtkPV3VeskReader* reader)
{
    std::vector<vtkRenderer*> renderers;
    pqApplicationCore* core = pqApplicationCore::instance();
    if (!core)
    {
        return renderers;
    }
    pqServerManagerModel* model = core->getServerManagerModel();
    watchViews(model);

    for (pqPipelineSource* source : model->findItems<pqPipelineSource*>())
    {
        if (readerOf(source) != reader)
        {
            continue;
        }
        for (pqRenderView* view : model->findItems<pqRenderView*>())
        {
            if (shows(source, view))
            {
                renderers.push_back(rendererOf(view));
            }
        }
    }
    return renderers;
}

const bool installed = (vtkPV3VeskReaderSetRenderViews(&renderersShowing), true);

} // namespace
