// The server-manager proxy definition of the reader: the source proxy "PV3VeskReader" and the
// properties through which ParaView sets the switches and selections and reads the case's lists.

#include "PV3VeskReader_SM.h"

// Describes the reader to ParaView as XML text: a source proxy whose properties become calls on
// the reader object. A property with a command names the reader method that receives its value,
// and that name is looked up as text at run time, so a method and its command must be renamed
// together. Properties marked information_only travel the other way and carry times and lists back
// after the information pass. Each status property is paired with such a list, which fills the
// tick boxes the user sees, and the hints at the end tie the proxy to its file type.
const char* const PV3VeskReader_SMXML = R"xml(<ServerManagerConfiguration>
  <ProxyGroup name="sources">
    <SourceProxy name="PV3VeskReader" class="vtkPV3VeskReader">

      <!-- The file opened: any file of the case directory -->
      <StringVectorProperty
        name="FileName"
        command="SetFileName"
        number_of_elements="1">
        <FileListDomain name="files"/>
        <Documentation>
          The case to open: any file directly inside the case directory, such as an
          empty case.vesk placeholder. Only its directory is read; the file itself need not
          exist. A new directory opens that case, keeping the regions and fields ticked by name.
        </Documentation>
      </StringVectorProperty>

      <!-- The case's times, for the animation controls -->
      <DoubleVectorProperty
        name="TimestepValues"
        information_only="1">
        <TimeStepsInformationHelper/>
        <Documentation>
          Available timestep values.
        </Documentation>
      </DoubleVectorProperty>

      <DoubleVectorProperty
        name="TimeRange"
        information_only="1">
        <TimeRangeInformationHelper/>
        <Documentation>
          The first and last time of the case, for the animation controls.
        </Documentation>
      </DoubleVectorProperty>

      <!-- Toggling it refreshes the lists without converting again -->
      <IntVectorProperty
        name="UpdateGUI"
        command="SetUpdateGUI"
        number_of_elements="1"
        default_values="0">
        <BooleanDomain name="bool"/>
        <Documentation>
          Refresh the region and field lists without reading data: toggle it after the
          case has changed on disk (a new time, field, set or particle cloud) to see the new
          entries.
        </Documentation>
      </IntVectorProperty>

      <!-- Switches -->
      <IntVectorProperty
        name="CacheMesh"
        command="SetCacheMesh"
        number_of_elements="1"
        default_values="1">
        <BooleanDomain name="bool"/>
        <Documentation>
          Keep the mesh in memory between updates, so that a change of time or fields
          does not read it again; this holds only while the first time of the reader's time list
          is switched off, and ParaView shows no time list and starts with every time on. A mesh
          that moves is read again for every time that has its own.
        </Documentation>
      </IntVectorProperty>

      <IntVectorProperty
        name="ExtrapolateWalls"
        command="SetExtrapolateWalls"
        number_of_elements="1"
        default_values="0">
        <BooleanDomain name="bool"/>
        <Documentation>
          On wall patches, show the value of the cell next to each wall face instead
          of the value stored on the wall (a velocity that is zero there, say). Point values are
          not affected.
        </Documentation>
      </IntVectorProperty>

      <IntVectorProperty
        name="IncludeSets"
        command="SetIncludeSets"
        number_of_elements="1"
        default_values="0">
        <BooleanDomain name="bool"/>
        <Documentation>
          List the case's cell, face and point sets among the regions.
        </Documentation>
      </IntVectorProperty>

      <IntVectorProperty
        name="IncludeZones"
        command="SetIncludeZones"
        number_of_elements="1"
        default_values="0">
        <BooleanDomain name="bool"/>
        <Documentation>
          List the mesh's cell, face and point zones among the regions.
        </Documentation>
      </IntVectorProperty>

      <IntVectorProperty
        name="ShowPatchNames"
        command="SetShowPatchNames"
        number_of_elements="1"
        default_values="0">
        <BooleanDomain name="bool"/>
        <Documentation>
          Write the names of the selected patches into every render view that shows
          this reader, one red label on each flat piece of a patch.
        </Documentation>
      </IntVectorProperty>

      <IntVectorProperty
        name="KeepPolyhedra"
        command="SetKeepPolyhedra"
        number_of_elements="1"
        default_values="0">
        <BooleanDomain name="bool"/>
        <Documentation>
          Show each polyhedral cell (one that is no hexahedron, prism, pyramid or tetrahedron) as one
          VTK polyhedron with its own faces, instead of pyramids and tetrahedra around a point added
          at its centre. The internal mesh, cell zones and cell sets then have exactly the cells and
          points of the mesh.
        </Documentation>
      </IntVectorProperty>

      <!-- Which form of the case is read -->
      <IntVectorProperty
        name="CaseType"
        command="SetCaseType"
        number_of_elements="1"
        default_values="0">
        <EnumerationDomain name="enum">
          <Entry value="0" text="Automatic"/>
          <Entry value="1" text="Reconstructed"/>
          <Entry value="2" text="Decomposed"/>
        </EnumerationDomain>
        <Documentation>
          Automatic reads the decomposed case (its processor directories) when the case has no
          mesh of its own or its processor directories hold a later time; Reconstructed and
          Decomposed read that form.
        </Documentation>
      </IntVectorProperty>

      <!-- Time step: not exposed, the animation controls choose the time
      <IntVectorProperty
        name="TimeStepRangeInfo"
        command="GetTimeStepRange"
        information_only="1">
        <SimpleIntInformationHelper/>
      </IntVectorProperty>
      <IntVectorProperty
        name="TimeStep"
        command="SetTimeStep"
        number_of_elements="1"
        animateable="1"
        default_values="0">
        <IntRangeDomain name="range">
          <RequiredProperties>
            <Property name="TimeStepRangeInfo" function="Range"/>
          </RequiredProperties>
        </IntRangeDomain>
      </IntVectorProperty>
      -->

      <!-- Time step limits: not exposed
      <IntVectorProperty
        name="TimeStepLimitsInfo"
        command="GetTimeStepLimits"
        information_only="1">
        <SimpleIntInformationHelper/>
      </IntVectorProperty>
      <IntVectorProperty
        name="TimeStepLimits"
        command="SetTimeStepLimits"
        number_of_elements="2"
        default_values="2 5">
        <IntRangeDomain name="range">
          <RequiredProperties>
            <Property name="TimeStepLimitsInfo" function="Range"/>
          </RequiredProperties>
        </IntRangeDomain>
      </IntVectorProperty>
      -->

      <!-- Time list: not exposed
      <StringVectorProperty
        name="TimeArrayInfo"
        information_only="1">
        <ArraySelectionInformationHelper attribute_name="Time"/>
      </StringVectorProperty>
      <StringVectorProperty
        name="TimeStatus"
        command="SetTimeArrayStatus"
        number_of_elements="0"
        repeat_command="1"
        number_of_elements_per_command="2"
        element_types="2 0"
        information_property="TimeArrayInfo">
        <ArraySelectionDomain name="array_list">
          <RequiredProperties>
            <Property name="TimeArrayInfo" function="ArrayList"/>
          </RequiredProperties>
        </ArraySelectionDomain>
      </StringVectorProperty>
      -->

      <!-- Regions -->
      <StringVectorProperty
        name="RegionArrayInfo"
        information_only="1">
        <ArraySelectionInformationHelper attribute_name="Region"/>
        <Documentation>
          The regions of the case, as the last refresh found them.
        </Documentation>
      </StringVectorProperty>
      <StringVectorProperty
        name="RegionStatus"
        command="SetRegionArrayStatus"
        number_of_elements="0"
        repeat_command="1"
        number_of_elements_per_command="2"
        element_types="2 0"
        information_property="RegionArrayInfo">
        <ArraySelectionDomain name="array_list">
          <RequiredProperties>
            <Property name="RegionArrayInfo" function="ArrayList"/>
          </RequiredProperties>
        </ArraySelectionDomain>
        <Documentation>
          The parts of the case to load: the internal mesh, the patches, the particle
          cloud of the current time and, with the switches above, zones and sets. Nothing is
          ticked at first, so that opening a big case reads nothing until you choose.
        </Documentation>
      </StringVectorProperty>

      <!-- Volume fields -->
      <StringVectorProperty
        name="VolFieldArrayInfo"
        information_only="1">
        <ArraySelectionInformationHelper attribute_name="VolField"/>
        <Documentation>
          The cell fields of the current time.
        </Documentation>
      </StringVectorProperty>
      <StringVectorProperty
        name="VolFieldStatus"
        command="SetVolFieldArrayStatus"
        number_of_elements="0"
        repeat_command="1"
        number_of_elements_per_command="2"
        element_types="2 0"
        information_property="VolFieldArrayInfo">
        <ArraySelectionDomain name="array_list">
          <RequiredProperties>
            <Property name="VolFieldArrayInfo" function="ArrayList"/>
          </RequiredProperties>
        </ArraySelectionDomain>
        <Documentation>
          The cell fields to load, as cell data and interpolated to the points.
        </Documentation>
      </StringVectorProperty>

      <!-- Point fields -->
      <StringVectorProperty
        name="PointFieldArrayInfo"
        information_only="1">
        <ArraySelectionInformationHelper attribute_name="PointField"/>
        <Documentation>
          The point fields of the current time.
        </Documentation>
      </StringVectorProperty>
      <StringVectorProperty
        name="PointFieldStatus"
        command="SetPointFieldArrayStatus"
        number_of_elements="0"
        repeat_command="1"
        number_of_elements_per_command="2"
        element_types="2 0"
        information_property="PointFieldArrayInfo">
        <ArraySelectionDomain name="array_list">
          <RequiredProperties>
            <Property name="PointFieldArrayInfo" function="ArrayList"/>
          </RequiredProperties>
        </ArraySelectionDomain>
        <Documentation>
          The point fields to load, as point data of the internal mesh and patches.
        </Documentation>
      </StringVectorProperty>

      <!-- Particle fields -->
      <StringVectorProperty
        name="LagrangianFieldArrayInfo"
        information_only="1">
        <ArraySelectionInformationHelper attribute_name="LagrangianField"/>
        <Documentation>
          The fields of the particle cloud of the current time.
        </Documentation>
      </StringVectorProperty>
      <StringVectorProperty
        name="LagrangianFieldStatus"
        command="SetLagrangianFieldArrayStatus"
        number_of_elements="0"
        repeat_command="1"
        number_of_elements_per_command="2"
        element_types="2 0"
        information_property="LagrangianFieldArrayInfo">
        <ArraySelectionDomain name="array_list">
          <RequiredProperties>
            <Property name="LagrangianFieldArrayInfo" function="ArrayList"/>
          </RequiredProperties>
        </ArraySelectionDomain>
        <Documentation>
          The particle fields to load onto the cloud.
        </Documentation>
      </StringVectorProperty>

      <!-- File > Open lists the reader for this file type and opens such files with it -->
      <Hints>
        <ReaderFactory
          extensions="vesk"
          file_description="Vesk case"/>
        <!-- File > Reload Files (which ParaView offers for readers only) remakes the reader: it
             rescans the case, and the proxy pushes the selections back by their names -->
        <ReloadFiles/>
      </Hints>

    </SourceProxy>
  </ProxyGroup>
</ServerManagerConfiguration>
)xml";
