/*
 * Checks how text turns into dictionaries and how their entries are found again: keyword order,
 * patterns, variables, includes, binary lists, file headers and lists of named dictionaries. A
 * test parses a string through parseDict or writes files into a scratchCase and opens them as an
 * Istream, then compares the order given by toc and the values. A value comes back as a stream of
 * its own, whose leading words have to be read before the list or number behind them. Where a file
 * has a header, readHeader must run on the stream before the body is read.
 */
#include "IOobject.h"
#include "IOobjectList.h"
#include "Time.h"
#include "coreTestCase.h"

using namespace Vesk;
using namespace coreTest;

namespace
{

dictionary parseDict(const std::string& text, streamFormat format = {})
{
    // No header is read here, so a text holding binary lists needs its format passed in.
    Istream is = textStream(text, format);
    return dictionary(is);
}

// The value of key as its tokens' text, for comparing values whatever their type
std::string valueText(const dictionary& dict, const word& key)
{
    Istream is = dict.lookup(key);
    std::string text;
    for (token t = is.read(); t.good(); t = is.read())
    {
        if (!text.empty()) text += ' ';
        // Numbers go through std::to_string whatever way they were written, so the text "uniform
        // 1" comes back as "uniform 1.000000". Expected strings must be built with
        // std::to_string(1.0) too.
        text += t.type_ == token::PUNCTUATION ? std::string(1, t.punct_)
              : t.isNumber() ? std::to_string(t.number())
              : t.str_;
    }
    return text;
}

TEST(dictionary, entriesSubDictionariesAndIgnoredEntries)
{
    // The note of inlet holds a semicolon and a closing brace inside quotes; neither may end the
    // entry or the dictionary around it.
    const dictionary d = parseDict
    (
        "// a field file's body\n"
        "dimensions      [0 2 -2 0 0 0 0];\n"
        "internalField   uniform 0.5;\n"
        "boundaryField\n{\n"
        "    inlet { type fixedValue; inGroups List<word> 1(wall); note \"a; b}\"; value uniform 1; }\n"
        "    outlet { type zeroGradient; physicalType outflow; }\n"
        "}\n"
        "empty;\n"
        "div(phi,U) Gauss linear;\n"
    );
    EXPECT_EQ(d.toc(), wordList({"dimensions", "internalField", "boundaryField", "empty", "div(phi,U)"}));
    const dictionary& bf = d.subDict("boundaryField");
    EXPECT_EQ(bf.toc(), wordList({"inlet", "outlet"}));
    EXPECT_EQ(bf.subDict("inlet").get<word>("type"), "fixedValue");
    EXPECT_EQ(valueText(bf.subDict("inlet"), "value"), "uniform " + std::to_string(1.0));
    EXPECT_EQ(bf.subDict("outlet").toc(), wordList({"type", "physicalType"}));
    // An entry without a value still exists, and its stream is at its end from the start.
    EXPECT_EQ(valueText(d, "empty"), "");
    EXPECT_EQ(valueText(d, "div(phi,U)"), "Gauss linear");
    EXPECT_TRUE(d.found("internalField"));
    EXPECT_FALSE(d.found("boundaryField2"));
    // Asking for a sub-dictionary under the keyword of a plain value gives null, not an error.
    EXPECT_EQ(d.subDictPtr("internalField"), nullptr);
    EXPECT_FALSE(d.findEntry("internalField")->isDict());
    EXPECT_TRUE(d.findEntry("boundaryField")->isDict());
}

TEST(dictionary, entryStreamsCarryTheirLine)
{
    const dictionary d = parseDict("a 1;\nlong (1 2\n3 4\n5);\n\nb\n  2;\n");
    EXPECT_EQ(d.findEntry("a")->line_, 1);
    EXPECT_EQ(d.findEntry("long")->line_, 2);
    EXPECT_EQ(d.findEntry("b")->line_, 7);
    EXPECT_EQ(d.get<label>("b"), 2);
}

TEST(dictionary, aRepeatedKeywordReplacesTheEarlierValueInPlace)
{
    const dictionary d = parseDict("a 1; b 2; a 3;");
    // The keyword a keeps its first place although its value now comes from the third entry.
    EXPECT_EQ(d.toc(), wordList({"a", "b"}));
    EXPECT_EQ(d.get<label>("a"), 3);
}

TEST(dictionary, patternKeywords)
{
    const dictionary d = parseDict
    (
        "\".*Wall\" 1;\n"
        "\"(left|right)Wall\" 2;\n"
        "leftWall 3;\n"
        "\"inlet.*\" 4;\n"
        "\"in.*\" 5;\n"
        "\"[unclosed\" 6;\n"
    );
    EXPECT_EQ(d.get<label>("leftWall"), 3);     // exact keywords win
    EXPECT_EQ(d.get<label>("rightWall"), 2);    // later patterns win over earlier ones
    EXPECT_EQ(d.get<label>("topWall"), 1);
    // Both "inlet.*" and "in.*" match inlet1, and the later one gives 5. The bare "in" below
    // matches only "in.*", whose tail may be empty.
    EXPECT_EQ(d.get<label>("inlet1"), 5);
    EXPECT_EQ(d.get<label>("in"), 5);
    EXPECT_FALSE(d.found("topWall2"));          // the whole name must match
    EXPECT_FALSE(d.found("wall"));
    EXPECT_TRUE(d.findEntry("rightWall")->isPattern());
    EXPECT_FALSE(d.findEntry("leftWall")->isPattern());
    EXPECT_FALSE(d.found("[unclosed"));         // a broken expression matches nothing
}

TEST(dictionary, lookupsHoldAfterEntriesAreTakenOut)
{
    // A repeated pattern leaves its place for the end, where it takes precedence again.
    const dictionary patterns =
        parseDict("before 0; \"a.*\" 1; middle 5; \"ab.*\" 2; \"a.*\" 3; after 4;");
    // The first "a.*" stood between before and middle. Its repetition removes it there and is
    // added behind "ab.*", so abc, which both patterns match, gives 3; in the old place "ab.*"
    // would win with 2.
    EXPECT_EQ(patterns.toc(), wordList({"before", "middle", "ab.*", "a.*", "after"}));
    EXPECT_EQ(patterns.get<label>("abc"), 3);
    // Exact keywords on either side of the removed entry must still lead to their own values once
    // the entries behind it have moved up.
    EXPECT_EQ(patterns.get<label>("before"), 0);
    EXPECT_EQ(patterns.get<label>("middle"), 5);
    EXPECT_EQ(patterns.get<label>("after"), 4);

    // The entries of an include that cannot be read go again; those around it stay.
    scratchCase c;
    // The sub-dictionary broken is cut short, so reading fails after inside and before have been
    // taken in. Both must be undone: before has to give 0 again, not the 5 of the failed file.
    c.writeFile("bad", "inside 1;\nbefore 5;\nbroken { 2;\n");
    c.writeFile("d", "before 0;\n#include \"bad\"\nafter 3;\n");
    // Whatever reading the bad include writes to standard error is captured and dropped, which
    // keeps it out of the test's output. The capture must start before the dictionary is built.
    testing::internal::CaptureStderr();
    Istream is(c.path("d"));
    const dictionary included(is);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(included.toc(), wordList({"before", "after"}));
    EXPECT_EQ(included.get<label>("before"), 0);
    EXPECT_EQ(included.get<label>("after"), 3);
    EXPECT_FALSE(included.found("inside"));

    // Thousands of entries, as the boundary field of a case of as many patches.
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "patch" + std::to_string(i) + " " + std::to_string(i) + ";\n";
    // This repeats an existing keyword, so the count below stays 5000, and the lookup must give
    // -17 instead of 17.
    many += "patch17 -17;\n";
    const dictionary d = parseDict(many);
    EXPECT_EQ(d.toc().size(), 5000u);
    EXPECT_EQ(d.get<label>("patch4999"), 4999);
    EXPECT_EQ(d.get<label>("patch17"), -17);
    EXPECT_FALSE(d.found("patch5000"));
}

TEST(dictionary, includeReadsTheFilesEntriesInPlaceRelativeToTheIncludingFile)
{
    scratchCase c;
    // The nested include is found from 0/include, the directory of this file, not from 0, where
    // the outermost file lies.
    c.writeFile("0/include/initialConditions",
        "VeskFile { format ascii; class dictionary; object initialConditions; }\n"
        "flowVelocity (20 0 0);\n"
        "#include \"more/pressure\"\n");
    c.writeFile("0/include/more/pressure", "pressure 1e5;\n");
    // internalField is defined neither here nor in boundaryField, where this file is included, so
    // the variable has to be looked for further out, in the top level of 0/U.
    c.writeFile("0/include/fixedInlet", "inlet { type fixedValue; value $internalField; }\n");
    c.writeFile("0/U",
        "before 0;\n"
        "#include \"include/initialConditions\"\n"
        "internalField uniform $flowVelocity;\n"
        "boundaryField\n{\n"
        "    #include \"include/fixedInlet\"\n"
        "    outlet { type fixedValue; value uniform ($pressure 0 0); }\n"
        "}\n");

    Istream is(c.path("0/U"));
    const dictionary d(is);
    // Included entries stand where the directive stood, the nested file's pressure right after
    // flowVelocity. The VeskFile header of the included file adds no entry.
    EXPECT_EQ(d.toc(), wordList({"before", "flowVelocity", "pressure", "internalField", "boundaryField"}));

    Istream internal = d.lookup("internalField");
    EXPECT_EQ(internal.readWord(), "uniform");
    EXPECT_EQ(readValue<vector>(internal), vector(20, 0, 0));

    // variables of enclosing dictionaries, also inside included files
    const dictionary& bf = d.subDict("boundaryField");
    Istream inlet = bf.subDict("inlet").lookup("value");
    EXPECT_EQ(inlet.readWord(), "uniform");
    EXPECT_EQ(readValue<vector>(inlet), vector(20, 0, 0));
    Istream outlet = bf.subDict("outlet").lookup("value");
    EXPECT_EQ(outlet.readWord(), "uniform");
    EXPECT_EQ(readValue<vector>(outlet), vector(1e5, 0, 0));
}

TEST(dictionary, variablesTakeTheValueDefinedSoFar)
{
    const dictionary d = parseDict
    (
        "a 1;\n"
        "b $a;\n"
        "a 2;\n"
        "c $a;\n"
        "d $later;\n"
        "later 5;\n"
        "sub { a 7; e $a; f $c; }\n"
    );
    // A variable is replaced while its entry is read, so the later a 2 changes c but leaves b at
    // 1.
    EXPECT_EQ(d.get<label>("b"), 1);
    EXPECT_EQ(d.get<label>("c"), 2);
    EXPECT_EQ(valueText(d, "d"), "$later");     // not yet defined: left alone
    // The innermost definition wins: e takes the 7 from sub itself, while f finds c only in the
    // enclosing dictionary and gets 2.
    EXPECT_EQ(d.subDict("sub").get<label>("e"), 7);
    EXPECT_EQ(d.subDict("sub").get<label>("f"), 2);
}

TEST(dictionary, aVariableInPlaceOfAnEntryCopiesADictionarysEntries)
{
    const dictionary d = parseDict
    (
        "wallDefaults { type fixedValue; value uniform 0; }\n"
        "walls { $wallDefaults; value uniform 1; }\n"
    );
    // The copied entries behave as if written in place, so the value that follows replaces the
    // copied one and value is listed once.
    EXPECT_EQ(d.subDict("walls").toc(), wordList({"type", "value"}));
    EXPECT_EQ(d.subDict("walls").get<word>("type"), "fixedValue");
    EXPECT_EQ(valueText(d.subDict("walls"), "value"), "uniform " + std::to_string(1.0));
}

TEST(dictionary, aVariableThatIsTheWholeValueOfAnEntryMakesItACopyOfThatDictionary)
{
    const dictionary d = parseDict
    (
        "wallDefaults { type fixedValue; value uniform 0; }\n"
        "inlet $wallDefaults;\n"
        "outlet $wallDefaults extra;\n"
    );
    ASSERT_TRUE(d.findEntry("inlet")->isDict());
    EXPECT_EQ(d.subDict("inlet").toc(), wordList({"type", "value"}));
    EXPECT_EQ(d.subDict("inlet").get<word>("type"), "fixedValue");
    // With a second word behind the variable the entry stays a plain value, and the name of a
    // dictionary is left in it as text.
    EXPECT_FALSE(d.findEntry("outlet")->isDict());
    EXPECT_EQ(valueText(d, "outlet"), "$wallDefaults extra");
}

TEST(dictionary, aVariableCopyingADictionaryMayReplaceThatDictionary)
{
    // Copying the entries of the outer a puts its inner a in the place of the dictionary being
    // copied. The source must stay alive until b has been copied as well, or the copy would read
    // freed entries.
    const dictionary d = parseDict("a { a { c 3; } b 1; }\n$a;\n");
    EXPECT_EQ(d.toc(), wordList({"a", "b"}));
    EXPECT_EQ(d.subDict("a").get<label>("c"), 3);
    EXPECT_EQ(d.get<label>("b"), 1);
}

TEST(dictionary, patternsMatchWithoutBacktrackingOrRecursionPerCharacter)
{
    // The length is meant for matchers that recurse once per character, which would need 200000
    // nested calls for this key.
    const std::string longKey(200000, 'a');
    const dictionary d = parseDict
    (
        "\"(a|a)*b\" 1;\n"
        "\"(.|.)*c\" 2;\n"
        "\"x{99999999999999999999}\" 3;\n"
    );
    // Each of the 40 characters can match either branch of (a|a), so a backtracking matcher would
    // try 2^40 ways, about 10^12, before it gave up for want of the final b.
    EXPECT_EQ(d.findEntry(std::string(40, 'a')), nullptr);
    EXPECT_EQ(d.get<label>(std::string(40, 'a') + "b"), 1);
    EXPECT_EQ(d.get<label>(longKey + "c"), 2);
    EXPECT_EQ(d.findEntry(longKey), nullptr);
    // The repeat count does not fit into 64 bits; such a pattern matches nothing and does not
    // disturb the lookups of the others.
    EXPECT_EQ(d.findEntry("xxx"), nullptr);
}

TEST(regExp, matchesWholeKeysAndRefusesExpressionsThatCompileToTooMuch)
{
    struct matchCase
    {
        std::string pattern;
        std::string key;
        bool matches;
    };
    // 100000 nested groups around a single letter, for an expression whose depth rather than
    // meaning is the trouble.
    const std::string deep = std::string(100000, '(') + "a" + std::string(100000, ')');
    for
    (
        const matchCase& c :
        std::vector<matchCase>
        {
            {"(inlet|outlet)", "outlet", true}, {"(inlet|outlet)", "outlet2", false},
            {"wall.*", "wallLower", true}, {"wall.*", "lowerWall", false},
            {"[io].*let", "inlet", true}, {"patch[0-9]+", "patch12", true},
            {"[[:alpha:]]+_[^_]{2}", "motorBike_ab", true}, {"p{2}", "pp", true}, {"p{2}", "ppp", false},
            {"a)(b", "a)(b", false},
            // refused: each adjacent duplication symbol doubles what the C library compiles, a
            // counted group within a counted group multiplies it, and groups compile by recursion
            {"a" + std::string(24, '+'), "a", false},
            {"(x{1,1000}){1,1000}", "x", false},
            {deep, "a", false}
        }
    )
    {
        // Each of the three refused expressions would match its key if it were compiled, so false
        // shows the refusal; (x{1,1000}){1,1000} alone could expand to a million copies of x. The
        // pattern is cut to 40 characters in the message because the nested one has over 200000.
        EXPECT_EQ(regExp(c.pattern).match(c.key), c.matches) << c.pattern.substr(0, 40) << " on " << c.key;
    }
}

TEST(dictionary, otherDirectivesAreReadPastToTheEndOfTheirLine)
{
    // These directives have no semicolon, so the line end must stop the skipping. Reading on to
    // the next semicolon would swallow a 1 behind #inputMode and leave only b.
    const dictionary d = parseDict
    (
        "#includeEtc \"caseDicts/setConstraintTypes\"\n"
        "#inputMode merge\n"
        "a 1;\n"
        "#includeFunc streamlines(U) // a comment\n"
        "b 2;"
    );
    EXPECT_EQ(d.toc(), wordList({"a", "b"}));
}

// Raw bytes of binary lists in dictionaries are skipped, whatever characters they resemble.
TEST(dictionary, binaryListsInsideEntriesAreSkippedByteWise)
{
    const std::string scalars = bytesOf<double>({1.5, 0, 0});
    std::string tricky = scalars;
    // Exactly 8 bytes are exchanged, bytes 8 to 15, so the list keeps its size and the first and
    // third values stay as they were.
    tricky.replace(8, 8, ";}\")/*\n\"");      // the second value's bytes: ; } " ) / * newline "
    // The first label's bytes are ; } } ; in the order they are stored, which would end both the
    // entry and a dictionary if they were taken as text.
    const std::string labels = bytesOf<std::int32_t>({0x3B7D7D3B, 7});
    // One byte per flag, and a byte other than 0 counts as true: the semicolon in the middle is
    // read as true below.
    const std::string flags{char(1), ';', char(0)};

    const std::string text =
        "value nonuniform List<scalar> " + binaryList(3, tricky) + ";\n"
        "cells List<label> " + binaryList(2, labels) + "; flipMap List<bool> " + binaryList(3, flags) + ";\n"
        "uniformValue List<scalar> 2{1.5};\n"
        "names List<word> 2(a b);\n"
        "after { x 1; }\n";
    const dictionary d = parseDict(text, binaryFormat());
    // The uniform list and the list of words are written as text even though the format is binary.
    // If too much or too little were skipped anywhere, the keywords after that place would be lost
    // or garbled.
    EXPECT_EQ(d.toc(), wordList({"value", "cells", "flipMap", "uniformValue", "names", "after"}));
    EXPECT_EQ(d.subDict("after").get<label>("x"), 1);

    Istream value = d.lookup("value");
    // The stream of a value carries the format the dictionary was read with; without it readList
    // would take the raw bytes for text.
    EXPECT_TRUE(value.binary());
    EXPECT_EQ(value.readWord(), "nonuniform");
    EXPECT_EQ(value.readWord(), "List<scalar>");
    const scalarList values = readList<scalar>(value);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], 1.5);
    // The exchanged bytes make no handy number, so the value is compared bit by bit.
    EXPECT_EQ(std::memcmp(&values[1], tricky.data() + 8, 8), 0);

    Istream cells = d.lookup("cells");
    cells.readWord();
    EXPECT_EQ(readList<label>(cells), labelList({0x3B7D7D3B, 7}));
    Istream flipMap = d.lookup("flipMap");
    flipMap.readWord();
    EXPECT_EQ(readList<bool>(flipMap), boolList({true, true, false}));
}

TEST(dictionary, binaryFieldFromTheCaseWriter)
{
    scratchCase c(caseWriter::WriteOptions{caseWriter::Format::binary, false, false, true, true});
    caseWriter::CaseWriter::Field f;
    f.cls = "volVectorField";
    f.name = "U";
    f.nComp = 3;
    // Six numbers at three components each make two vectors. They and the inlet's fractions are
    // exact in 4-byte floats, so the comparisons below can ask for equality.
    f.internal = {1, 2, 3, 4, 5, 6};
    f.boundary = {{"inlet", "fixedValue", true, false, {0.5, 0.25, 0.125}},
                  {"outlet", "zeroGradient", false, false, {}}, {"frontAndBack", "empty", false, false, {}}};
    c.writer().writeField("0", f);

    Istream is(c.path("0/U"));
    // Reading the header sets the stream's format and leaves the stream at the body. The sizes, 8
    // for labels and 4 for scalars, are the reverse of binaryFormat's defaults, so a body read
    // without them would be misread.
    const dictionary header = readHeader(is);
    EXPECT_EQ(is.format().labelBytes, 8);
    EXPECT_EQ(is.format().scalarBytes, 4);
    const dictionary d(is);

    Istream internal = d.lookup("internalField");
    EXPECT_EQ(internal.readWord(), "nonuniform");
    EXPECT_EQ(internal.readWord(), "List<vector>");
    EXPECT_EQ(readList<vector>(internal), List<vector>({vector(1, 2, 3), vector(4, 5, 6)}));
    const dictionary& bf = d.subDict("boundaryField");
    EXPECT_EQ(bf.toc(), wordList({"inlet", "outlet", "frontAndBack"}));
    Istream inlet = bf.subDict("inlet").lookup("value");
    // Skips the two words in front of the list.
    inlet.readWord();
    inlet.readWord();
    EXPECT_EQ(readList<vector>(inlet), List<vector>({vector(0.5, 0.25, 0.125)}));
}

TEST(headers, aListingKeepsTheFilesWithAHeaderWhateverComesBeforeItOrInIt)
{
    scratchCase c;
    c.writer().writeControlDict();
    const std::string body = "dimensions [0 0 0 0 0 0 0];\ninternalField uniform 0;\nboundaryField {}\n";
    // A banner longer than a first look at the file takes.
    c.writeFile("0/p", "/*" + std::string(20000, '*') + "*/\n"
                "VeskFile { format ascii; class volScalarField; object p; }\n" + body);
    // The arch of an ascii file, written on any machine, says nothing about its text.
    c.writeFile("0/T", "VeskFile { format ascii; arch \"MSB;label=64;solveScalar=64\"; class volScalarField; }\n"
                + body);
    c.writeFile("0/notes", "Mesh notes\n" + std::string(100000, 'x') + "\n");
    c.writeFile("0/U.orig", "");

    const Time runTime(Time::controlDictName, c.rootPath(), c.caseName());
    const IOobjectList objects(runTime, "0");
    // The names come sorted by character code, capitals first. The notes and the empty file are
    // missing because neither has a header.
    EXPECT_EQ(objects.names(), wordList({"T", "p"}));
    EXPECT_EQ(objects.lookupClass("volScalarField").size(), 2);

    Istream is(c.path("0/T"));
    readHeader(is);
    EXPECT_FALSE(is.binary());
    // The 64-bit label size named in the arch would make this 8; for an ascii file it stays at the
    // default of 4.
    EXPECT_EQ(is.format().labelBytes, 4);
}

// A file that starts as one of the toolkit's but whose header cannot be read (cut short while a
// solver writes it, say) is left out with one warning naming it; a file that starts as something
// else (a note) is none of the toolkit's and is passed over quietly.
TEST(headers, aListingWarnsOfEachFileWhoseHeaderCannotBeRead)
{
    scratchCase c;
    c.writer().writeControlDict();
    const std::string body = "dimensions [0 0 0 0 0 0 0];\ninternalField uniform 0;\nboundaryField {}\n";
    c.writeFile("0/p", "VeskFile { format ascii; class volScalarField; object p; }\n" + body);
    c.writeFile("0/cut", "VeskFile\n{\n    format ascii;\n    cla");
    c.writeFile("0/empty", "");
    c.writeFile("0/noClass", "VeskFile { format ascii; object noClass; }\n" + body);
    // The length of 10 is given because the bytes include zeros, at which a string made from the
    // bare literal would end.
    c.writeFile("0/packed.gz", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + "no deflate data");
    // The header's keyword appears here in the middle of a line of prose, not at the start of the
    // file, so this one must not raise a warning.
    c.writeFile("0/notes", "Mesh notes: VeskFile { class volScalarField; }\n");

    const Time runTime(Time::controlDictName, c.rootPath(), c.caseName());
    std::vector<std::string> warnings;
    // The handler has to be in place before the listing is built, since that is when the headers
    // are read. It fills warnings by reference, so the vector is declared first.
    const caseWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
    const IOobjectList objects(runTime, "0");
    EXPECT_EQ(objects.names(), wordList({"p"}));

    // In the order of the names, as the warnings are compared by position.
    const std::vector<std::string> leftOut{"0/cut", "0/empty", "0/noClass", "0/packed.gz"};
    ASSERT_EQ(warnings.size(), leftOut.size());
    for (std::size_t i = 0; i < leftOut.size(); ++i)
    {
        // Position 0 means that the warning starts with this text, including the full path of the
        // file.
        EXPECT_EQ(warnings[i].find("The file " + c.path(leftOut[i]) + " is left out of the lists"), 0u)
            << warnings[i];
    }
    // The cut file breaks off in its fourth line, after the keyword, the brace and the format.
    EXPECT_NE(warnings[0].find("at line 4"), std::string::npos) << warnings[0];
}

TEST(entryLists, countedAndUncountedListsOfNamedDictionaries)
{
    for (const std::string text :
        {"2\n(\n    inlet { type patch; nFaces 2; }\n    walls { type wall; nFaces 4; }\n)\n",
         "( inlet { type patch; nFaces 2; } walls { type wall; nFaces 4; } )"})
    {
        Istream is = textStream(text);
        const List<entry> entries = readEntryList(is);
        ASSERT_EQ(entries.size(), 2u) << text;
        EXPECT_EQ(entries[0].keyword(), "inlet");
        EXPECT_EQ(entries[1].keyword(), "walls");
        EXPECT_EQ(entries[1].dict().get<word>("type"), "wall");
        EXPECT_EQ(entries[1].dict().get<label>("nFaces"), 4);
        // The closing bracket must be consumed as well, with or without a count in front.
        EXPECT_TRUE(is.eof());
    }
}

TEST(entryLists, binaryZonesFromTheCaseWriter)
{
    scratchCase c(caseWriter::WriteOptions{caseWriter::Format::binary});
    // The second zone has no faces, so its lists are empty; reading must still come out at its end
    // and keep its name.
    c.writer().writeFaceZones({{"baffles", {3, 1, 2}, {true, false, true}}, {"none", {}, {}}});

    Istream is(c.path("constant/polyMesh/faceZones"));
    // The header has to be read first here too, as it tells the stream that the zone lists are
    // binary.
    EXPECT_EQ(readHeader(is).get<word>("class"), "regIOobject");
    const List<entry> zones = readEntryList(is);
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0].keyword(), "baffles");
    Istream labels = zones[0].dict().lookup("faceLabels");
    EXPECT_EQ(labels.readWord(), "List<label>");
    EXPECT_EQ(readList<label>(labels), labelList({3, 1, 2}));
    Istream flips = zones[0].dict().lookup("flipMap");
    // Skips the word for the list's type, which stands before the flags as it does before the
    // labels above.
    flips.readWord();
    EXPECT_EQ(readList<bool>(flips), boolList({true, false, true}));
    EXPECT_EQ(zones[1].keyword(), "none");
}

} // namespace
