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
        <source>the top level must be an object with &quot;blocks&quot; and &quot;wires&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;blocks&quot; must be an array, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;wires&quot; must be an array, not %1</source>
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
        <source>%1 needs an &quot;id&quot; that is a non-empty string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 repeats the id &quot;%2&quot; of block %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (&quot;%2&quot;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;type&quot; must be a string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;name&quot; must be a string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;inPorts&quot; must be a whole number of at least 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;properties&quot; must be an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: property &quot;delaysOutput&quot; must be true or false, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: property &quot;%2&quot; must be a string or a number, not %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: a property needs a name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: property &quot;delayedInputs&quot; must be an array of input ports, each a whole number below &quot;inPorts&quot; (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wire %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; must be the id of a block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; names the unknown block &quot;%3&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; must be a whole number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;inPort&quot; %2 is not an input of &quot;%3&quot;, which has %4 input ports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;outPort&quot; %2 must be at least 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 feeds input %2 of &quot;%3&quot;, which wire %4 already feeds</source>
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
        <source>the layout took longer than %1 s and was stopped (see --layout-timeout)</source>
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
        <source>unknown format &quot;%1&quot;: use %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>drawn by Graphviz&apos;s library</source>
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
        <source>unknown order &quot;%1&quot;: use %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the library&apos;s check: levels from the walk upstream from the root blocks</source>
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
        <source>unknown mode &quot;%1&quot; for --algebraic-loops: use %2</source>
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
        <source>unknown language &quot;%1&quot;: use zh or en</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orders the blocks of a diagram file by their dependencies.
Exit status: 0 levelled, 1 refused by the check, 2 bad usage or input.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language of the messages: zh or en (default: zh where the locale&apos;s language is Chinese, en otherwise).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the result to FILE instead of standard output.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconds the picture&apos;s layout may take before it is stopped (default %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Megabytes of memory the picture&apos;s layout may take (default %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The diagram file (JSON); - reads standard input.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (see --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected one diagram file (see --help)</source>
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
        <source>&apos;[&apos;, &apos;{&apos; or a value</source>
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
        <source>an object&apos;s key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the &apos;:&apos; after a key</source>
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
        <source>block %1: the key &quot;%2&quot; is not read; did you mean &quot;%3&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>block %1: the property &quot;%2&quot; is not read; did you mean &quot;%3&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wire %1: unknown key &quot;%2&quot;; did you mean &quot;%3&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wire %1: unknown key &quot;%2&quot;; a wire has &quot;from&quot;, &quot;to&quot;, &quot;outPort&quot; and &quot;inPort&quot;</source>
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
        <source>--delay-types names &quot;%1&quot;, which is the type of no block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphviz drew %1 of the %2 blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the layout ran out of memory under this process&apos;s address-space limit of %1 MB (ulimit -v)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: an input block needs its measurement point &quot;InputKeyId&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: an output block needs its measurement point &quot;OutputKeyId&quot;</source>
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
        <source>&quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; (%2)</source>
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
        <source>block %1: &quot;%2&quot; is not read here: the property &quot;%3&quot; belongs in &quot;properties&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>block %1: the type &quot;%2&quot; is not the checked type &quot;%3&quot; (types compare exactly), so the block is checked as a middle block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the key &quot;%1&quot; is repeated in one object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the key &quot;%1&quot; is not read; did you mean &quot;%2&quot;?</source>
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
        <source>&quot;blocks&quot; is empty: a diagram needs at least one block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; names the unknown block &quot;%3&quot;; did you mean &quot;%4&quot;?</source>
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
        <source>Block types that hold their output for a step, comma-separated (default: %1); +types adds to the default list; a block&apos;s property &quot;delaysOutput&quot; overrides its type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warnings fail the run (exit 2), before any result is written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the diagram has %1 blocks and %2 wires over %3 ranks, a predicted layout cost of %4 where pictures are laid out up to %5, the most that was drawn within %6 s (--layout-anyway tries it all the same)</source>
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
</context>
</TS>
