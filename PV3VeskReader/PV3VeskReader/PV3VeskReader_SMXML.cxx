// The server-manager proxy definition of the reader: the source proxy "PV3VeskReader" and the
// properties through which ParaView sets the switches and selections and reads the case's lists.

#include "PV3VeskReader_SM.h"

const char* const PV3VeskReader_SMXML = R"xml(<ServerManagerConfiguration>
  <ProxyGroup name="sources">
    <SourceProxy name="PV3VeskReader" class="vtkPV3VeskReader">

      <!-- The file opened: any file of the case directory -->
      <StringVectorProperty
        name="FileName"
        command="SetFileName"
        number_of_elements="1">
        <FileListDomain name="files"/>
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
      </DoubleVectorProperty>

      <!-- Toggling it refreshes the lists without converting again -->
      <IntVectorProperty
        name="UpdateGUI"
        command="SetUpdateGUI"
        number_of_elements="1"
        default_values="0">
        <BooleanDomain name="bool"/>
      </IntVectorProperty>

      <!-- Switches -->
      <IntVectorProperty
        name="CacheMesh"
        command="SetCacheMesh"
        number_of_elements="1"
        default_values="1">
        <BooleanDomain name="bool"/>
      </IntVectorProperty>

      <IntVectorProperty
        name="ExtrapolateWalls"
        command="SetExtrapolateWalls"
        number_of_elements="1"
        default_values="0">
        <BooleanDomain name="bool"/>
      </IntVectorProperty>

      <IntVectorProperty
        name="IncludeSets"
        command="SetIncludeSets"
        number_of_elements="1"
        default_values="0">
        <BooleanDomain name="bool"/>
      </IntVectorProperty>

      <IntVectorProperty
        name="IncludeZones"
        command="SetIncludeZones"
        number_of_elements="1"
        default_values="0">
        <BooleanDomain name="bool"/>
      </IntVectorProperty>

      <IntVectorProperty
        name="ShowPatchNames"
        command="SetShowPatchNames"
        number_of_elements="1"
        default_values="0">
        <BooleanDomain name="bool"/>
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
      </StringVectorProperty>

      <!-- Volume fields -->
      <StringVectorProperty
        name="VolFieldArrayInfo"
        information_only="1">
        <ArraySelectionInformationHelper attribute_name="VolField"/>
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
      </StringVectorProperty>

      <!-- Point fields -->
      <StringVectorProperty
        name="PointFieldArrayInfo"
        information_only="1">
        <ArraySelectionInformationHelper attribute_name="PointField"/>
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
      </StringVectorProperty>

      <!-- Particle fields -->
      <StringVectorProperty
        name="LagrangianFieldArrayInfo"
        information_only="1">
        <ArraySelectionInformationHelper attribute_name="LagrangianField"/>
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
