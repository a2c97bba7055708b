// Mesh update and field conversion of the data pass.

#include "vtkPV3Vesk.h"

#include <memory>

#include "vtkPV3VeskReader.h"

#include "vtkDataArraySelection.h"

// * * * * * * * * * * * * * * * * Mesh update * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::updateVeskMesh()
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateVeskMesh" << endl;
    }

    if (!dbPtr_)
    {
        return;
    }

    if (!reader_->GetCacheMesh() || reader_->GetTimeSelection()->GetArraySetting(0))
    {
        delete meshPtr_;
        meshPtr_ = nullptr;
    }
    else if (meshPtr_)
    {
        // A kept mesh read at another instance than the current time's would show another
        // time's geometry on a moving mesh.
        const Time& db = *dbPtr_;
        const bool current =
            db.findInstance(polyMesh::meshSubDir, "points", IOobject::READ_IF_PRESENT)
                == meshPtr_->pointsInstance()
         && db.findInstance(polyMesh::meshSubDir, "faces", IOobject::READ_IF_PRESENT)
                == meshPtr_->facesInstance();

        if (current)
        {
            if (debug)
            {
                Info<< "Using existing Vesk mesh" << endl;
            }
            return;
        }

        delete meshPtr_;
        meshPtr_ = nullptr;
    }

    if (debug)
    {
        Info<< "Creating Vesk mesh" << endl;
    }

    // Built into a local owner first: a toolkit error while reading leaves meshPtr_ null.
    auto mesh = std::make_unique<fvMesh>
    (
        IOobject
        (
            polyMesh::defaultRegion,
            dbPtr_->timeName(),
            *dbPtr_,
            IOobject::NO_READ,
            IOobject::NO_WRITE,
            true
        )
    );
    meshPtr_ = mesh.release();
}


// * * * * * * * * * * * * * * * Field conversion * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::updateVolFields(vtkMultiBlockDataSet*)
{
}


void Vesk::vtkPV3Vesk::updatePointFields(vtkMultiBlockDataSet*)
{
}


void Vesk::vtkPV3Vesk::updateLagrangianFields(vtkMultiBlockDataSet*)
{
}
