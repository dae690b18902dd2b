<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source> 输入测点未设置</source>
        <translation> input measurement point not set</translation>
    </message>
    <message>
        <source> 输出测点未设置</source>
        <translation> output measurement point not set</translation>
    </message>
    <message>
        <source> 未关联所有输入端口</source>
        <translation> not all input ports are connected</translation>
    </message>
    <message>
        <source> 构成代数环，无法排序</source>
        <translation> form an algebraic loop and cannot be ordered</translation>
    </message>
    <message>
        <source> 的优先级被数据流覆盖：%1 经输入 %2 馈入，须先运行</source>
        <translation>: priority overridden by the data flow: %1 feeds it on input %2 and must run first</translation>
    </message>
    <message>
        <source>Levels exceed the supported range: too many parallel paths through a feedback loop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Levels can not be computed: too many paths through feedback loops</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Levels can not be computed: the walk through feedback loops needs too much memory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>blockorder</name>
    <message numerus="yes">
        <source>%n block(s) shown around %2</source>
        <comment>report</comment>
        <translation>
            <numerusform>%n block shown around %2</numerusform>
            <numerusform>%n blocks shown around %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n block(s) match</source>
        <comment>report</comment>
        <translation>
            <numerusform>%n block matches</numerusform>
            <numerusform>%n blocks match</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n block(s): %2</source>
        <comment>report</comment>
        <translation>
            <numerusform>%n block: %2</numerusform>
            <numerusform>%n blocks: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n input port(s) declared, wired: %2</source>
        <comment>report</comment>
        <translation>
            <numerusform>%n input port declared, wired: %2</numerusform>
            <numerusform>%n input ports declared, wired: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>a boolean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a string holds bytes that are not UTF-8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a string holds a \u escape of half a surrogate pair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the top level must be an object with "blocks" and "wires"</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>"blocks" must be an array, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>"wires" must be an array, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>block %1 must be an object, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wire %1 must be an object, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>block %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs an "id" that is a non-empty string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 repeats the id "%2" of block %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ("%2")</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: "type" must be a string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: "name" must be a string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: "inPorts" must be a whole number of at least 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: "properties" must be an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: property "delaysOutput" must be true or false, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: property "%2" must be a string or a number, not %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: a property needs a name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: property "delayedInputs" must be an array of input ports, each a whole number below "inPorts" (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wire %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: "%2" must be the id of a block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: "%2" names the unknown block "%3"</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: "%2" must be a whole number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: "inPort" %2 is not an input of "%3", which has %4 input ports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: "outPort" %2 must be at least 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 feeds input %2 of "%3", which wire %4 already feeds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read %1: the file is larger than the %2 MiB that the reader takes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: cannot make a file in %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>level %1</source>
        <comment>picture</comment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n wire(s)</source>
        <comment>picture</comment>
        <translation>
            <numerusform>%n wire</numerusform>
            <numerusform>%n wires</numerusform>
        </translation>
    </message>
    <message>
        <source>loop %1</source>
        <comment>picture</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block %1</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Id</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loop</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement point</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not levelled</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(none)</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Errors</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input ports</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>block %1</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a block in the picture or the table.</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>en</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>blockorder report</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Execution order</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refused by the check</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find a block</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>id or part of a name</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>diagram</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom in</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom out</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No picture: %1.</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loops</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Levels</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphviz could not read the graph: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphviz could not lay out the graph: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphviz could not render the graph: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the layout ran past its time limit of %1 s and was stopped (a longer --layout-timeout may draw it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the layout needed more than %1 MB of memory and was stopped (see --layout-memory)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the layout crashed (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the layout could not be started: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a loop is broken where it feeds an input that does not feed through</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>levels on a loop follow the order in which the walk enters it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>refused:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed blocks: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hint: blocks that delay their output can run first in each step: try --order dataflow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hint: the walk that gives the levels starts at the blocks that feed nothing, and every block here feeds another: wire an output block at the end of a signal path, or try --order dataflow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loop %1, algebraic: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loop %1: %2, broken by %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown format "%1": use %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>drawn by Graphviz's library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>one self-contained page: the picture, the table, the loops and errors, a search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How to level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown order "%1": use %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the library's check: levels from the walk upstream from the root blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the order of one step: inputs of delaying blocks do not constrain it; an algebraic loop refuses the diagram</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedback loops without a delaying block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown mode "%1" for --algebraic-loops: use %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>one line each on standard error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>exit 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown language "%1": use zh or en</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orders the blocks of a diagram file by their dependencies.
Exit status: 0 levelled, 1 refused by the check, 2 bad usage or input.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language of the messages: zh or en (default: zh where the locale's language is Chinese, en otherwise).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the result to FILE instead of standard output.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconds the picture's layout may take before it is stopped (default %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Megabytes of memory the picture's layout may take (default %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (see --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--output needs a file name; - writes to standard output (see --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--layout-timeout takes seconds above 0, at most 3600</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--layout-memory takes megabytes above 0, at most 1048576</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the diagram file name is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the end of the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>'[', '{' or a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>true</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>false</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>something that is no JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an object's key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the ':' after a key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a word that is not true, false or null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a string without its closing quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a backslash before a character that it cannot escape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a \u escape without its 4 hex digits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a control character in a string, where it must be escaped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a byte order mark that is not EF BB BF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a number not written as JSON writes numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a string that JSON does not allow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 where %2 belongs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loop %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>block %1: the key "%2" is not read; did you mean "%3"?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>block %1: the property "%2" is not read; did you mean "%3"?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wire %1: unknown key "%2"; did you mean "%3"?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wire %1: unknown key "%2"; a wire has "from", "to", "outPort" and "inPort"</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is larger than the 1024 MiB that the reader takes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--delay-types names "%1", which is the type of no block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphviz drew %1 of the %2 blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the layout ran out of memory under this process's address-space limit of %1 MB (ulimit -v)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: an input block needs its measurement point "InputKeyId"</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: an output block needs its measurement point "OutputKeyId"</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: input %2 of %3 is not wired</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: inputs %2 of %3 are not wired</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 inputs are wired, but it has %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--delay-types replaces the default list, so blocks of the type %1 no longer delay (+%2 adds to the list)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loop %1 is algebraic: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>"%1"</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>"%1" (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>block %1 feeds nothing and is no output block: no wire leaves it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 more blocks feed nothing and are no output blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid JSON: a NUL byte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid JSON: the file holds no JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>block %1: "%2" is not read here: the property "%3" belongs in "properties"</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>block %1: the type "%2" is not the checked type "%3" (types compare exactly), so the block is checked as a middle block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the key "%1" is repeated in one object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the key "%1" is not read; did you mean "%2"?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid JSON: the file ends before the JSON does</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid JSON: the number %1 is out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid JSON: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid JSON: nested deeper than %1 levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>"blocks" is empty: a diagram needs at least one block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: "%2" names the unknown block "%3"; did you mean "%4"?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stopped after %1 errors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>warnings fail the run under --strict (%1 told)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block types that hold their output for a step, comma-separated (default: %1); +types adds to the default list; a block's property "delaysOutput" overrides its type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warnings fail the run (exit 2), before any result is written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the diagram has %1 blocks and %2 wires over %3 ranks, a predicted layout cost of %4 where pictures are laid out up to %5, the most that was drawn within %6 s (--layout-anyway tries it all the same, within the time limit of %7 s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lay out the picture whatever its predicted cost (the time and memory limits still hold).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 wires)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (a shorter cycle may exist)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 wires; a shorter cycle may exist)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: another program has held a lock on it for %2 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: it would pass the file-size limit of %2 bytes (ulimit -f)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: %2; it was empty and now holds part of the result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: it must be written in place, and a copy of it cannot be kept first, as it cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: %2 is there, left by a run that did not end, and may hold the file's old content; look at it, then remove it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: cannot keep a copy of it in %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wrote %1, but cannot remove %2, the copy of its old content: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: %2; it holds its old content again, and so does %3, which cannot be removed: %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: %2; putting its old content back failed too (%3): it holds part of the new result, and its old content is in %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>new wire %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>removed wire %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its delayed inputs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a change upstream or beside it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>added %1: step %2, level %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>removed %1: was step %2, level %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>moved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>relevelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2: step %3 → %4, level %5 → %6: %7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the sequences agree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the sequences differ: %1 added, %2 removed, %3 moved or relevelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 → %2 (input %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loop %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loop %1: %2, reads the step before on %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 over %2 blocks, %3 to %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>levels %1, widths %2; critical path %3; %4 blocks per level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is at level %2, step %3 of the sequence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  no input that feeds through constrains it: it runs at level 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  %1 is at level 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  %1 sets level %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  it could run up to %1 levels later without lengthening the critical path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>core %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>schedule on %1 cores: length %2, lower bound %3 (work %4, critical path %5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: property "priority" must be a whole number from -2147483648 to 2147483647</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: property "cost" must be a whole number from 0 to 2147483647</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is refused by the check; order it alone to see why</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the diagram is refused by the check: no level to explain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--explain needs the dataflow order: the walk gives no wire for a level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--explain: no block has the id "%1"</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Also print a schedule of the dataflow order for P cores (1 to 65536), the critical path first; each block costs 1 or its property "cost".</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print only the chain of wires that sets the level of the block ID (dataflow order).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The diagram file (JSON); - reads standard input. "diff OLD NEW" compares the orders of two versions instead: exit 0 when their sequences agree, 1 when they differ.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--cores takes a whole number from 1 to 65536</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected one diagram file, or diff and two (see --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>selected</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>feeds it</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fed by it</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its loop</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>found or listed</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 order, blockorder %2</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 order, blockorder %3</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>blockorder report: %1</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inputs</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%2: %n wire(s)</source>
        <comment>report</comment>
        <translation>
            <numerusform>%2: %n wire</numerusform>
            <numerusform>%2: %n wires</numerusform>
        </translation>
    </message>
    <message>
        <source>Level set by</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rows %1–%2 of %3</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>level %1</source>
        <comment>report</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
