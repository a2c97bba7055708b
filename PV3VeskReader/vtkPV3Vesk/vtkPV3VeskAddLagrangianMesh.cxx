/*
 * Turns the particle positions of one cloud, at the mesh's current time, into the points of a
 * vtkPolyData, without setting cells. hasPositions first decides from the header of the positions
 * file whether there is a cloud to read. If not, addLagrangianMesh returns with the output
 * untouched.
 */
#include "vtkPV3Vesk.h"
#include "vtkPV3VeskPoints.h"

#include <algorithm>

#include "Cloud.h"

#include "vtkPolyData.h"

bool Vesk::vtkPV3Vesk::hasPositions
(
    const objectRegistry& db,
    const word& instance,
    const word& cloudName
)
{
    // A merged decomposed mesh has the particles of any of its processors.
    const List<const objectRegistry*> parts = db.partRegistries();
    // With parts present, db's own positions are not looked up; the search stops at the first part
    // that has them.
    if (!parts.empty())
    {
        return std::any_of
        (
            parts.begin(), parts.end(),
            [&](const objectRegistry* part) { return hasPositions(*part, instance, cloudName); }
        );
    }

    IOobject positions
    (
        "positions",
        instance,
        fileName("lagrangian")/cloudName,
        db,
        IOobject::MUST_READ,
        IOobject::NO_WRITE,
        false
    );

    std::string why;
    const bool headerOk = positions.headerOk(why);
    // A failed header with an empty reason gives false without a warning.
    if (!why.empty())
    {
        caseWarning
        (
            "Vesk::vtkPV3Vesk::hasPositions",
            "The particle cloud " + cloudName + " of the time " + instance + " is left out: the "
            "header of its positions cannot be read: " + why
        );
    }

    // Solvers name the class after their particle type: Cloud<basicKinematicParcel> and the like.
    const word& className = headerOk ? positions.headerClassName() : word();
    // "Cloud<>" has 7 characters and is rejected; "Cloud<x>" has 8 and passes.
    return className.size() > 7 && className.compare(0, 6, "Cloud<") == 0 && className.back() == '>';
}


void Vesk::vtkPV3Vesk::addLagrangianMesh
(
    const fvMesh& mesh,
    const word& cloudName,
    vtkPolyData* vtkmesh
)
{
    const Time& runTime = mesh.time();

    if (debug)
    {
        Info<< "entered add Lagrangian mesh with timePath "
            << runTime.timePath()/"lagrangian"/cloudName << endl;
    }

    // A cloud without particles at this time shows none.
    if (!hasPositions(mesh, runTime.timeName(), cloudName))
    {
        return;
    }

    // Whatever particle type the header names, parcels are read as passiveParticle, since only
    // their positions are used here.
    const Cloud<passiveParticle> parcels(mesh, cloudName, false);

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
}
