#include "vtkPV3Vesk.h"
#include "vtkPV3VeskPoints.h"

#include "Cloud.h"

#include "vtkPolyData.h"

void Vesk::vtkPV3Vesk::addLagrangianMesh(const fvMesh& mesh, vtkPolyData* vtkmesh)
{
    const Time& runTime = mesh.time();
    const fileName lagrangianDir = runTime.timePath()/"lagrangian";

    if (debug)
    {
        Info<< "entered add Lagrangian mesh with timePath " << lagrangianDir << endl;
    }

    const wordList cloudDirs = cloudNames(mesh);
    if (cloudDirs.empty())
    {
        return;
    }

    if (debug)
    {
        Info<< "check cloudDirs:";
        for (const word& cloudDir : cloudDirs)
        {
            Info<< ' ' << cloudDir;
        }
        Info<< endl;
    }

    // Only the first cloud with positions is shown.
    for (const word& cloudDir : cloudDirs)
    {
        const IOobjectList objects(mesh, runTime.timeName(), fileName("lagrangian")/cloudDir);
        if (!objects.lookup("positions"))
        {
            continue;
        }

        const Cloud<passiveParticle> parcels(mesh, cloudDir, false);

        if (debug)
        {
            Info<< "cloud with " << parcels.size() << " parcels" << endl;
        }

        vtkmesh->SetPoints
        (
            makePoints
            (
                label(parcels.size()),
                [&parcels](label i) -> const point& { return parcels[i].position(); }
            )
        );
        return;
    }
}
