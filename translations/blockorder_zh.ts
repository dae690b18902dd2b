<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name>QObject</name>
    <message>
        <source> 输入测点未设置</source>
        <translation> 输入测点未设置</translation>
    </message>
    <message>
        <source> 输出测点未设置</source>
        <translation> 输出测点未设置</translation>
    </message>
    <message>
        <source> 未关联所有输入端口</source>
        <translation> 未关联所有输入端口</translation>
    </message>
    <message>
        <source> 构成代数环，无法排序</source>
        <translation> 构成代数环，无法排序</translation>
    </message>
    <message>
        <source>Levels exceed the supported range: too many parallel paths through a feedback loop</source>
        <translation>层级超出支持的范围：经过反馈回路的并行路径过多</translation>
    </message>
    <message>
        <source>Levels can not be computed: too many paths through feedback loops</source>
        <translation>无法计算层级：经过反馈回路的路径过多</translation>
    </message>
    <message>
        <source>Levels can not be computed: the walk through feedback loops needs too much memory</source>
        <translation>无法计算层级：经过反馈回路的遍历所需内存过多</translation>
    </message>
    <message>
        <source> 的优先级被数据流覆盖：%1 经输入 %2 馈入，须先运行</source>
        <translation> 的优先级被数据流覆盖：%1 经输入 %2 馈入，须先运行</translation>
    </message>
</context>
<context>
    <name>blockorder</name>
    <message>
        <source>the layout ran past its time limit of %1 s and was stopped (a longer --layout-timeout may draw it)</source>
        <translation>布局超过了 %1 秒的时间限制，已停止（更长的 --layout-timeout 或许能画出）</translation>
    </message>
    <message>
        <source>the layout needed more than %1 MB of memory and was stopped (see --layout-memory)</source>
        <translation>布局所需内存超过 %1 MB，已停止（见 --layout-memory）</translation>
    </message>
    <message>
        <source>the layout crashed (%1)</source>
        <translation>布局程序崩溃（%1）</translation>
    </message>
    <message>
        <source>the layout could not be started: %1</source>
        <translation>无法启动布局：%1</translation>
    </message>
    <message>
        <source>--layout-timeout takes seconds above 0, at most 3600</source>
        <translation>--layout-timeout 取大于 0、至多 3600 的秒数</translation>
    </message>
    <message>
        <source>--layout-memory takes megabytes above 0, at most 1048576</source>
        <translation>--layout-memory 取大于 0、至多 1048576 的兆字节数</translation>
    </message>
    <message>
        <source>loop %1, algebraic: %2</source>
        <translation>回路 %1，代数环：%2</translation>
    </message>
    <message>
        <source>loop %1: %2, broken by %3</source>
        <translation>回路 %1：%2，由 %3 延时断开</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>无法写入标准输出：%1</translation>
    </message>
    <message>
        <source>hint: blocks that delay their output can run first in each step: try --order dataflow</source>
        <translation>提示：延时输出的模块可在每一步中先运行：可试用 --order dataflow</translation>
    </message>
    <message>
        <source>a loop is broken where it feeds an input that does not feed through</source>
        <translation>回路在其进入非直通输入处断开</translation>
    </message>
    <message>
        <source>--output needs a file name; - writes to standard output (see --help)</source>
        <translation>--output 需要文件名；- 表示写到标准输出（见 --help）</translation>
    </message>
    <message>
        <source>level %1</source>
        <comment>picture</comment>
        <translation>层级 %1</translation>
    </message>
    <message numerus="yes">
        <source>%n wire(s)</source>
        <comment>picture</comment>
        <translation>
            <numerusform>%n 条连线</numerusform>
        </translation>
    </message>
    <message>
        <source>loop %1</source>
        <comment>picture</comment>
        <translation>回路 %1</translation>
    </message>
    <message>
        <source>Graphviz could not read the graph: %1</source>
        <translation>Graphviz 无法读取该图：%1</translation>
    </message>
    <message>
        <source>Graphviz could not lay out the graph: %1</source>
        <translation>Graphviz 无法为该图布局：%1</translation>
    </message>
    <message>
        <source>Graphviz could not render the graph: %1</source>
        <translation>Graphviz 无法绘制该图：%1</translation>
    </message>
    <message>
        <source>blockorder report</source>
        <comment>report</comment>
        <translation>blockorder 报告</translation>
    </message>
    <message>
        <source>Execution order</source>
        <comment>report</comment>
        <translation>执行顺序</translation>
    </message>
    <message>
        <source>Refused by the check</source>
        <comment>report</comment>
        <translation>未通过检查</translation>
    </message>
    <message>
        <source>Find a block</source>
        <comment>report</comment>
        <translation>查找模块</translation>
    </message>
    <message>
        <source>id or part of a name</source>
        <comment>report</comment>
        <translation>标识或名称的一部分</translation>
    </message>
    <message>
        <source>diagram</source>
        <comment>report</comment>
        <translation>框图</translation>
    </message>
    <message>
        <source>No picture: %1.</source>
        <comment>report</comment>
        <translation>没有图形：%1。</translation>
    </message>
    <message>
        <source>Block</source>
        <comment>report</comment>
        <translation>模块</translation>
    </message>
    <message>
        <source>Select a block in the picture or the table.</source>
        <comment>report</comment>
        <translation>请在图形或表格中选择一个模块。</translation>
    </message>
    <message>
        <source>Errors</source>
        <comment>report</comment>
        <translation>错误</translation>
    </message>
    <message>
        <source>none</source>
        <comment>report</comment>
        <translation>无</translation>
    </message>
    <message>
        <source>Loops</source>
        <comment>report</comment>
        <translation>回路</translation>
    </message>
    <message>
        <source>Levels</source>
        <comment>report</comment>
        <translation>层级</translation>
    </message>
    <message>
        <source>Level</source>
        <comment>report</comment>
        <translation>层级</translation>
    </message>
    <message>
        <source>Id</source>
        <comment>report</comment>
        <translation>标识</translation>
    </message>
    <message>
        <source>Name</source>
        <comment>report</comment>
        <translation>名称</translation>
    </message>
    <message>
        <source>Type</source>
        <comment>report</comment>
        <translation>类型</translation>
    </message>
    <message>
        <source>Loop</source>
        <comment>report</comment>
        <translation>回路</translation>
    </message>
    <message>
        <source>Block %1</source>
        <comment>report</comment>
        <translation>模块 %1</translation>
    </message>
    <message>
        <source>Measurement point</source>
        <comment>report</comment>
        <translation>测点</translation>
    </message>
    <message>
        <source>not levelled</source>
        <comment>report</comment>
        <translation>未分层</translation>
    </message>
    <message>
        <source>(none)</source>
        <comment>report</comment>
        <translation>（无）</translation>
    </message>
    <message numerus="yes">
        <source>%n block(s) shown around %2</source>
        <comment>report</comment>
        <translation>
            <numerusform>显示 %2 周围的 %n 个模块</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n block(s) match</source>
        <comment>report</comment>
        <translation>
            <numerusform>%n 个模块匹配</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n block(s): %2</source>
        <comment>report</comment>
        <translation>
            <numerusform>%n 个模块：%2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n input port(s) declared, wired: %2</source>
        <comment>report</comment>
        <translation>
            <numerusform>声明 %n 个输入端口，已连接：%2</numerusform>
        </translation>
    </message>
    <message>
        <source>Input ports</source>
        <comment>report</comment>
        <translation>输入端口</translation>
    </message>
    <message>
        <source>block %1</source>
        <comment>report</comment>
        <translation>模块 %1</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <comment>report</comment>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <comment>report</comment>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Fit</source>
        <comment>report</comment>
        <translation>适应窗口</translation>
    </message>
    <message>
        <source>en</source>
        <comment>report</comment>
        <translation>zh</translation>
    </message>
    <message>
        <source>a boolean</source>
        <translation>布尔值</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>数字</translation>
    </message>
    <message>
        <source>a string</source>
        <translation>字符串</translation>
    </message>
    <message>
        <source>an array</source>
        <translation>数组</translation>
    </message>
    <message>
        <source>an object</source>
        <translation>对象</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>缺失</translation>
    </message>
    <message>
        <source>a string holds bytes that are not UTF-8</source>
        <translation>字符串含有不是 UTF-8 的字节</translation>
    </message>
    <message>
        <source>a string holds a \u escape of half a surrogate pair</source>
        <translation>字符串含有半个代理对的 \u 转义</translation>
    </message>
    <message>
        <source>the top level must be an object with "blocks" and "wires"</source>
        <translation>顶层必须是含有 "blocks" 和 "wires" 的对象</translation>
    </message>
    <message>
        <source>"blocks" must be an array, not %1</source>
        <translation>"blocks" 必须是数组，而不是%1</translation>
    </message>
    <message>
        <source>"wires" must be an array, not %1</source>
        <translation>"wires" 必须是数组，而不是%1</translation>
    </message>
    <message>
        <source>block %1 must be an object, not %2</source>
        <translation>模块 %1 必须是对象，而不是%2</translation>
    </message>
    <message>
        <source>wire %1 must be an object, not %2</source>
        <translation>连线 %1 必须是对象，而不是%2</translation>
    </message>
    <message>
        <source>block %1</source>
        <translation>模块 %1</translation>
    </message>
    <message>
        <source>%1 needs an "id" that is a non-empty string</source>
        <translation>%1 需要一个非空字符串的 "id"</translation>
    </message>
    <message>
        <source>%1 repeats the id "%2" of block %3</source>
        <translation>%1 重复了模块 %3 的 id“%2”</translation>
    </message>
    <message>
        <source>%1 ("%2")</source>
        <translation>%1（“%2”）</translation>
    </message>
    <message>
        <source>%1: "type" must be a string</source>
        <translation>%1："type" 必须是字符串</translation>
    </message>
    <message>
        <source>%1: "name" must be a string</source>
        <translation>%1："name" 必须是字符串</translation>
    </message>
    <message>
        <source>%1: "inPorts" must be a whole number of at least 0</source>
        <translation>%1："inPorts" 必须是不小于 0 的整数</translation>
    </message>
    <message>
        <source>%1: "properties" must be an object</source>
        <translation>%1："properties" 必须是对象</translation>
    </message>
    <message>
        <source>%1: property "delaysOutput" must be true or false, not %2</source>
        <translation>%1：属性 "delaysOutput" 必须是 true 或 false，而不是%2</translation>
    </message>
    <message>
        <source>%1: property "%2" must be a string or a number, not %3</source>
        <translation>%1：属性“%2”必须是字符串或数字，而不是%3</translation>
    </message>
    <message>
        <source>%1: a property needs a name</source>
        <translation>%1：属性需要名称</translation>
    </message>
    <message>
        <source>%1: property "delayedInputs" must be an array of input ports, each a whole number below "inPorts" (%2)</source>
        <translation>%1：属性 "delayedInputs" 必须是输入端口的数组，每个端口是小于 "inPorts"（%2）的整数</translation>
    </message>
    <message>
        <source>wire %1</source>
        <translation>连线 %1</translation>
    </message>
    <message>
        <source>%1: "%2" must be the id of a block</source>
        <translation>%1："%2" 必须是某个模块的 id</translation>
    </message>
    <message>
        <source>%1: "%2" names the unknown block "%3"</source>
        <translation>%1："%2" 指向未知模块“%3”</translation>
    </message>
    <message>
        <source>%1: "%2" must be a whole number</source>
        <translation>%1："%2" 必须是整数</translation>
    </message>
    <message>
        <source>%1: "inPort" %2 is not an input of "%3", which has %4 input ports</source>
        <translation>%1："inPort" %2 不是“%3”的输入端口，它有 %4 个输入端口</translation>
    </message>
    <message>
        <source>%1: "outPort" %2 must be at least 0</source>
        <translation>%1："outPort" %2 必须不小于 0</translation>
    </message>
    <message>
        <source>%1 feeds input %2 of "%3", which wire %4 already feeds</source>
        <translation>%1 连接到“%3”的输入 %2，而连线 %4 已连接该输入</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>cannot read %1: the file is larger than the %2 MiB that the reader takes</source>
        <translation>无法读取 %1：文件超过读取器可接受的 %2 MiB</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>cannot write %1: cannot make a file in %2: %3</source>
        <translation>无法写入 %1：无法在 %2 中创建文件：%3</translation>
    </message>
    <message>
        <source>levels on a loop follow the order in which the walk enters it</source>
        <translation>回路上的层级取决于遍历进入回路的顺序</translation>
    </message>
    <message>
        <source>level</source>
        <translation>层级</translation>
    </message>
    <message>
        <source>id</source>
        <translation>id</translation>
    </message>
    <message>
        <source>name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>loop</source>
        <translation>回路</translation>
    </message>
    <message>
        <source>refused:</source>
        <translation>已拒绝：</translation>
    </message>
    <message>
        <source>failed blocks: </source>
        <translation>未通过的模块：</translation>
    </message>
    <message>
        <source>hint: the walk that gives the levels starts at the blocks that feed nothing, and every block here feeds another: wire an output block at the end of a signal path, or try --order dataflow</source>
        <translation>提示：计算层级的遍历从不连接任何模块的模块开始，而这里每个模块都连接着别的模块：请在信号路径末端接一个输出模块，或尝试 --order dataflow</translation>
    </message>
    <message>
        <source>Output format</source>
        <translation>输出格式</translation>
    </message>
    <message>
        <source>unknown format "%1": use %2</source>
        <translation>未知格式“%1”：请使用 %2</translation>
    </message>
    <message>
        <source>drawn by Graphviz's library</source>
        <translation>由 Graphviz 库绘制</translation>
    </message>
    <message>
        <source>one self-contained page: the picture, the table, the loops and errors, a search</source>
        <translation>一个自包含的页面：图、表、回路与错误、搜索</translation>
    </message>
    <message>
        <source>How to level</source>
        <translation>分层方式</translation>
    </message>
    <message>
        <source>unknown order "%1": use %2</source>
        <translation>未知分层方式“%1”：请使用 %2</translation>
    </message>
    <message>
        <source>the library's check: levels from the walk upstream from the root blocks</source>
        <translation>库的检查：从根模块向上游遍历得到的层级</translation>
    </message>
    <message>
        <source>the order of one step: inputs of delaying blocks do not constrain it; an algebraic loop refuses the diagram</source>
        <translation>单步执行顺序：延时模块的输入不约束顺序；代数环会使图被拒绝</translation>
    </message>
    <message>
        <source>Feedback loops without a delaying block</source>
        <translation>没有延时模块的反馈回路</translation>
    </message>
    <message>
        <source>unknown mode "%1" for --algebraic-loops: use %2</source>
        <translation>--algebraic-loops 的未知模式“%1”：请使用 %2</translation>
    </message>
    <message>
        <source>one line each on standard error</source>
        <translation>每个回路在标准错误输出一行</translation>
    </message>
    <message>
        <source>exit 1</source>
        <translation>以 1 退出</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 或 %2</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1：%2。</translation>
    </message>
    <message>
        <source>unknown language "%1": use zh or en</source>
        <translation>未知语言“%1”：请使用 zh 或 en</translation>
    </message>
    <message>
        <source>Orders the blocks of a diagram file by their dependencies.
Exit status: 0 levelled, 1 refused by the check, 2 bad usage or input.</source>
        <translation>按依赖关系为图文件中的模块排序。
退出状态：0 已分层，1 被检查拒绝，2 用法或输入错误。</translation>
    </message>
    <message>
        <source>Language of the messages: zh or en (default: zh where the locale's language is Chinese, en otherwise).</source>
        <translation>消息语言：zh 或 en（默认：区域设置的语言为中文时为 zh，否则为 en）。</translation>
    </message>
    <message>
        <source>Write the result to FILE instead of standard output.</source>
        <translation>将结果写入 FILE，而不是标准输出。</translation>
    </message>
    <message>
        <source>Seconds the picture's layout may take before it is stopped (default %1).</source>
        <translation>图的布局在被停止前可用的秒数（默认 %1）。</translation>
    </message>
    <message>
        <source>Megabytes of memory the picture's layout may take (default %1).</source>
        <translation>图的布局可用的内存兆字节数（默认 %1）。</translation>
    </message>
    <message>
        <source> (see --help)</source>
        <translation>（见 --help）</translation>
    </message>
    <message>
        <source>the diagram file name is empty</source>
        <translation>图文件名为空</translation>
    </message>
    <message>
        <source>the end of the file</source>
        <translation>文件结尾</translation>
    </message>
    <message>
        <source>'[', '{' or a value</source>
        <translation>'['、'{' 或一个值</translation>
    </message>
    <message>
        <source>true</source>
        <translation>true</translation>
    </message>
    <message>
        <source>false</source>
        <translation>false</translation>
    </message>
    <message>
        <source>null</source>
        <translation>null</translation>
    </message>
    <message>
        <source>something that is no JSON</source>
        <translation>不是 JSON 的内容</translation>
    </message>
    <message>
        <source>a value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>an object's key</source>
        <translation>对象的键</translation>
    </message>
    <message>
        <source>the ':' after a key</source>
        <translation>键后的 ':'</translation>
    </message>
    <message>
        <source>a word that is not true, false or null</source>
        <translation>不是 true、false 或 null 的词</translation>
    </message>
    <message>
        <source>a string without its closing quote</source>
        <translation>缺少结尾引号的字符串</translation>
    </message>
    <message>
        <source>a backslash before a character that it cannot escape</source>
        <translation>反斜杠后跟着无法转义的字符</translation>
    </message>
    <message>
        <source>a \u escape without its 4 hex digits</source>
        <translation>缺少 4 位十六进制数字的 \u 转义</translation>
    </message>
    <message>
        <source>a control character in a string, where it must be escaped</source>
        <translation>字符串中有控制字符，必须转义</translation>
    </message>
    <message>
        <source>a byte order mark that is not EF BB BF</source>
        <translation>不是 EF BB BF 的字节顺序标记</translation>
    </message>
    <message>
        <source>a number not written as JSON writes numbers</source>
        <translation>不符合 JSON 写法的数字</translation>
    </message>
    <message>
        <source>a string that JSON does not allow</source>
        <translation>JSON 不允许的字符串</translation>
    </message>
    <message>
        <source>%1 where %2 belongs</source>
        <translation>此处应为%2，却是%1</translation>
    </message>
    <message>
        <source>in %1, %2</source>
        <translation>在%1中，%2</translation>
    </message>
    <message>
        <source>loop %1</source>
        <translation>回路 %1</translation>
    </message>
    <message>
        <source>block %1: the key "%2" is not read; did you mean "%3"?</source>
        <translation>模块 %1：不读取键“%2”；是否想写“%3”？</translation>
    </message>
    <message>
        <source>block %1: the property "%2" is not read; did you mean "%3"?</source>
        <translation>模块 %1：不读取属性“%2”；是否想写“%3”？</translation>
    </message>
    <message>
        <source>wire %1: unknown key "%2"; did you mean "%3"?</source>
        <translation>连线 %1：未知键“%2”；是否想写“%3”？</translation>
    </message>
    <message>
        <source>wire %1: unknown key "%2"; a wire has "from", "to", "outPort" and "inPort"</source>
        <translation>连线 %1：未知键“%2”；连线只有 "from"、"to"、"outPort" 和 "inPort"</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>the file is larger than the 1024 MiB that the reader takes</source>
        <translation>文件超过读取器可接受的 1024 MiB</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>警告：%1</translation>
    </message>
    <message>
        <source>--delay-types names "%1", which is the type of no block</source>
        <translation>--delay-types 指定了“%1”，但没有模块是这种类型</translation>
    </message>
    <message>
        <source>Graphviz drew %1 of the %2 blocks</source>
        <translation>Graphviz 只画出了 %2 个模块中的 %1 个</translation>
    </message>
    <message>
        <source>the layout ran out of memory under this process's address-space limit of %1 MB (ulimit -v)</source>
        <translation>布局在本进程的地址空间上限 %1 MB（ulimit -v）下内存不足</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>%1: an input block needs its measurement point "InputKeyId"</source>
        <translation>%1：输入模块需要其测点 "InputKeyId"</translation>
    </message>
    <message>
        <source>%1: an output block needs its measurement point "OutputKeyId"</source>
        <translation>%1：输出模块需要其测点 "OutputKeyId"</translation>
    </message>
    <message>
        <source>%1: input %2 of %3 is not wired</source>
        <translation>%1：%3 个输入端口中的输入 %2 未连接</translation>
    </message>
    <message>
        <source>%1: inputs %2 of %3 are not wired</source>
        <translation>%1：%3 个输入端口中的输入 %2 未连接</translation>
    </message>
    <message>
        <source>%1: %2 inputs are wired, but it has %3</source>
        <translation>%1：连接了 %2 个输入，但它有 %3 个输入端口</translation>
    </message>
    <message>
        <source>--delay-types replaces the default list, so blocks of the type %1 no longer delay (+%2 adds to the list)</source>
        <translation>--delay-types 取代了默认列表，因此类型为 %1 的模块不再延迟（+%2 可将其加入列表）</translation>
    </message>
    <message>
        <source>loop %1 is algebraic: %2</source>
        <translation>回路 %1 是代数环：%2</translation>
    </message>
    <message>
        <source>"%1"</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>"%1" (%2)</source>
        <translation>“%1”（%2）</translation>
    </message>
    <message>
        <source>block %1 feeds nothing and is no output block: no wire leaves it</source>
        <translation>模块 %1 不连接任何模块，且不是输出模块：没有连线从它引出</translation>
    </message>
    <message>
        <source>%1 more blocks feed nothing and are no output blocks</source>
        <translation>另有 %1 个模块不连接任何模块，且不是输出模块</translation>
    </message>
    <message>
        <source>invalid JSON: a NUL byte</source>
        <translation>JSON 无效：含有 NUL 字节</translation>
    </message>
    <message>
        <source>invalid JSON: the file holds no JSON</source>
        <translation>JSON 无效：文件中没有 JSON</translation>
    </message>
    <message>
        <source>block %1: "%2" is not read here: the property "%3" belongs in "properties"</source>
        <translation>模块 %1：此处不读取“%2”：属性“%3”应写在 "properties" 中</translation>
    </message>
    <message>
        <source>block %1: the type "%2" is not the checked type "%3" (types compare exactly), so the block is checked as a middle block</source>
        <translation>模块 %1：类型“%2”不是受检查的类型“%3”（类型须完全一致），因此该模块按中间模块检查</translation>
    </message>
    <message>
        <source>the key "%1" is repeated in one object</source>
        <translation>键“%1”在同一对象中重复出现</translation>
    </message>
    <message>
        <source>the key "%1" is not read; did you mean "%2"?</source>
        <translation>不读取键“%1”；是否想写“%2”？</translation>
    </message>
    <message>
        <source>invalid JSON: the file ends before the JSON does</source>
        <translation>JSON 无效：文件在 JSON 结束前就结束了</translation>
    </message>
    <message>
        <source>invalid JSON: the number %1 is out of range</source>
        <translation>JSON 无效：数字 %1 超出范围</translation>
    </message>
    <message>
        <source>invalid JSON: %1</source>
        <translation>JSON 无效：%1</translation>
    </message>
    <message>
        <source>invalid JSON: nested deeper than %1 levels</source>
        <translation>JSON 无效：嵌套超过 %1 层</translation>
    </message>
    <message>
        <source>"blocks" is empty: a diagram needs at least one block</source>
        <translation>"blocks" 为空：一个图至少需要一个模块</translation>
    </message>
    <message>
        <source>%1: "%2" names the unknown block "%3"; did you mean "%4"?</source>
        <translation>%1："%2" 指向未知模块“%3”；是否想写“%4”？</translation>
    </message>
    <message>
        <source>stopped after %1 errors</source>
        <translation>已在 %1 个错误后停止</translation>
    </message>
    <message>
        <source>warnings fail the run under --strict (%1 told)</source>
        <translation>在 --strict 下警告使运行失败（共 %1 条）</translation>
    </message>
    <message>
        <source>error: %1</source>
        <translation>错误：%1</translation>
    </message>
    <message>
        <source>Block types that hold their output for a step, comma-separated (default: %1); +types adds to the default list; a block's property "delaysOutput" overrides its type.</source>
        <translation>将输出保持一步的模块类型，以逗号分隔（默认：%1）；+类型 表示加入默认列表；模块的属性 "delaysOutput" 优先于其类型。</translation>
    </message>
    <message>
        <source>Warnings fail the run (exit 2), before any result is written.</source>
        <translation>警告使运行失败（退出状态 2），且不写出任何结果。</translation>
    </message>
    <message>
        <source>the diagram has %1 blocks and %2 wires over %3 ranks, a predicted layout cost of %4 where pictures are laid out up to %5, the most that was drawn within %6 s (--layout-anyway tries it all the same, within the time limit of %7 s)</source>
        <translation>该图有 %1 个模块和 %2 条连线，分布在 %3 个层次上，预计布局代价为 %4，而图形只在代价至多 %5 时布局，这是 %6 秒内能画出的最大代价（--layout-anyway 仍会尝试，但仍受 %7 秒的时间限制）</translation>
    </message>
    <message>
        <source>Lay out the picture whatever its predicted cost (the time and memory limits still hold).</source>
        <translation>无论预计代价多大都布局图形（时间和内存限制仍然有效）。</translation>
    </message>
    <message>
        <source>%1 (%2 wires)</source>
        <translation>%1（共 %2 条连线）</translation>
    </message>
    <message>
        <source>%1 (a shorter cycle may exist)</source>
        <translation>%1（可能存在更短的环）</translation>
    </message>
    <message>
        <source>%1 (%2 wires; a shorter cycle may exist)</source>
        <translation>%1（共 %2 条连线；可能存在更短的环）</translation>
    </message>
    <message>
        <source>cannot write %1: another program has held a lock on it for %2 s</source>
        <translation>无法写入 %1：另一个程序已锁住它 %2 秒</translation>
    </message>
    <message>
        <source>cannot write %1: it would pass the file-size limit of %2 bytes (ulimit -f)</source>
        <translation>无法写入 %1：会超过 %2 字节的文件大小限制（ulimit -f）</translation>
    </message>
    <message>
        <source>cannot write %1: %2; it was empty and now holds part of the result</source>
        <translation>无法写入 %1：%2；它原本为空，现在含有结果的一部分</translation>
    </message>
    <message>
        <source>cannot write %1: it must be written in place, and a copy of it cannot be kept first, as it cannot be read: %2</source>
        <translation>无法写入 %1：它只能原地写入，而它不可读，无法先保留副本：%2</translation>
    </message>
    <message>
        <source>cannot write %1: %2 is there, left by a run that did not end, and may hold the file's old content; look at it, then remove it</source>
        <translation>无法写入 %1：%2 已存在，是一次未结束的运行留下的，可能含有该文件的旧内容；请查看后将其删除</translation>
    </message>
    <message>
        <source>cannot write %1: cannot keep a copy of it in %2: %3</source>
        <translation>无法写入 %1：无法在 %2 中保留它的副本：%3</translation>
    </message>
    <message>
        <source>wrote %1, but cannot remove %2, the copy of its old content: %3</source>
        <translation>已写入 %1，但无法删除其旧内容的副本 %2：%3</translation>
    </message>
    <message>
        <source>cannot write %1: %2; it holds its old content again, and so does %3, which cannot be removed: %4</source>
        <translation>无法写入 %1：%2；它已恢复旧内容，副本 %3 也含有旧内容，但无法删除：%4</translation>
    </message>
    <message>
        <source>cannot write %1: %2; putting its old content back failed too (%3): it holds part of the new result, and its old content is in %4</source>
        <translation>无法写入 %1：%2；恢复旧内容也失败了（%3）：它含有新结果的一部分，旧内容保存在 %4</translation>
    </message>
    <message>
        <source>new wire %1</source>
        <translation>新连线 %1</translation>
    </message>
    <message>
        <source>removed wire %1</source>
        <translation>删除的连线 %1</translation>
    </message>
    <message>
        <source>its priority</source>
        <translation>其优先级</translation>
    </message>
    <message>
        <source>its delayed inputs</source>
        <translation>其延迟输入</translation>
    </message>
    <message>
        <source>a change upstream or beside it</source>
        <translation>上游或旁路的改动</translation>
    </message>
    <message>
        <source>added %1: step %2, level %3</source>
        <translation>新增 %1：第 %2 步，层级 %3</translation>
    </message>
    <message>
        <source>removed %1: was step %2, level %3</source>
        <translation>删除 %1：原为第 %2 步，层级 %3</translation>
    </message>
    <message>
        <source>moved</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>relevelled</source>
        <translation>层级改变</translation>
    </message>
    <message>
        <source>%1 %2: step %3 → %4, level %5 → %6: %7</source>
        <translation>%1 %2：第 %3 → %4 步，层级 %5 → %6：%7</translation>
    </message>
    <message>
        <source>the sequences agree</source>
        <translation>两个执行顺序一致</translation>
    </message>
    <message>
        <source>the sequences differ: %1 added, %2 removed, %3 moved or relevelled</source>
        <translation>执行顺序不同：新增 %1，删除 %2，移动或层级改变 %3</translation>
    </message>
    <message>
        <source>step</source>
        <translation>步</translation>
    </message>
    <message>
        <source>%1 → %2 (input %3)</source>
        <translation>%1 → %2（输入 %3）</translation>
    </message>
    <message>
        <source>loop %1: %2</source>
        <translation>回路 %1：%2</translation>
    </message>
    <message>
        <source>loop %1: %2, reads the step before on %3</source>
        <translation>回路 %1：%2，在 %3 读取上一步的值</translation>
    </message>
    <message>
        <source>%1 over %2 blocks, %3 to %4</source>
        <translation>%1，共 %2 个块，从 %3 到 %4</translation>
    </message>
    <message>
        <source>levels %1, widths %2; critical path %3; %4 blocks per level</source>
        <translation>层级 %1，宽度 %2；关键路径 %3；每层 %4 个块</translation>
    </message>
    <message>
        <source>%1 is at level %2, step %3 of the sequence</source>
        <translation>%1 位于层级 %2，执行顺序第 %3 步</translation>
    </message>
    <message>
        <source>  no input that feeds through constrains it: it runs at level 1</source>
        <translation>  没有直通输入约束它：它在层级 1 运行</translation>
    </message>
    <message>
        <source>  %1 is at level 1</source>
        <translation>  %1 位于层级 1</translation>
    </message>
    <message>
        <source>  %1 sets level %2</source>
        <translation>  %1 确定层级 %2</translation>
    </message>
    <message>
        <source>  it could run up to %1 levels later without lengthening the critical path</source>
        <translation>  它最多可推迟 %1 个层级运行而不延长关键路径</translation>
    </message>
    <message>
        <source>core %1: %2</source>
        <translation>核 %1：%2</translation>
    </message>
    <message>
        <source>schedule on %1 cores: length %2, lower bound %3 (work %4, critical path %5)</source>
        <translation>%1 核调度：长度 %2，下界 %3（工作量 %4，关键路径 %5）</translation>
    </message>
    <message>
        <source>%1: property "priority" must be a whole number from -2147483648 to 2147483647</source>
        <translation>%1：属性 "priority" 必须是 -2147483648 到 2147483647 之间的整数</translation>
    </message>
    <message>
        <source>%1: property "cost" must be a whole number from 0 to 2147483647</source>
        <translation>%1：属性 "cost" 必须是 0 到 2147483647 之间的整数</translation>
    </message>
    <message>
        <source>%1 is refused by the check; order it alone to see why</source>
        <translation>%1 未通过检查；单独排序可查看原因</translation>
    </message>
    <message>
        <source>the diagram is refused by the check: no level to explain</source>
        <translation>图未通过检查：没有可解释的层级</translation>
    </message>
    <message>
        <source>--explain needs the dataflow order: the walk gives no wire for a level</source>
        <translation>--explain 需要数据流顺序：遍历不给出确定层级的连线</translation>
    </message>
    <message>
        <source>--explain: no block has the id "%1"</source>
        <translation>--explain：没有 id 为 "%1" 的块</translation>
    </message>
    <message>
        <source>Also print a schedule of the dataflow order for P cores (1 to 65536), the critical path first; each block costs 1 or its property "cost".</source>
        <translation>另外打印数据流顺序在 P 个核（1 到 65536）上的调度，关键路径优先；每个块的耗时为 1 或其属性 "cost"。</translation>
    </message>
    <message>
        <source>Print only the chain of wires that sets the level of the block ID (dataflow order).</source>
        <translation>只打印确定块 ID 层级的连线链（数据流顺序）。</translation>
    </message>
    <message>
        <source>The diagram file (JSON); - reads standard input. "diff OLD NEW" compares the orders of two versions instead: exit 0 when their sequences agree, 1 when they differ.</source>
        <translation>图文件（JSON）；- 读取标准输入。"diff OLD NEW" 改为比较两个版本的顺序：执行顺序一致时退出码 0，不同时 1。</translation>
    </message>
    <message>
        <source>--cores takes a whole number from 1 to 65536</source>
        <translation>--cores 需要 1 到 65536 之间的整数</translation>
    </message>
    <message>
        <source>expected one diagram file, or diff and two (see --help)</source>
        <translation>需要一个图文件，或 diff 加两个（见 --help）</translation>
    </message>
    <message>
        <source>selected</source>
        <comment>report</comment>
        <translation>选中</translation>
    </message>
    <message>
        <source>feeds it</source>
        <comment>report</comment>
        <translation>为其供数</translation>
    </message>
    <message>
        <source>fed by it</source>
        <comment>report</comment>
        <translation>由其供数</translation>
    </message>
    <message>
        <source>its loop</source>
        <comment>report</comment>
        <translation>其回路</translation>
    </message>
    <message>
        <source>found or listed</source>
        <comment>report</comment>
        <translation>找到或列出</translation>
    </message>
    <message>
        <source>Step</source>
        <comment>report</comment>
        <translation>步序</translation>
    </message>
    <message>
        <source>Previous</source>
        <comment>report</comment>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next</source>
        <comment>report</comment>
        <translation>下一页</translation>
    </message>
    <message>
        <source>%1 order, blockorder %2</source>
        <comment>report</comment>
        <translation>%1 顺序，blockorder %2</translation>
    </message>
    <message>
        <source>%1: %2 order, blockorder %3</source>
        <comment>report</comment>
        <translation>%1：%2 顺序，blockorder %3</translation>
    </message>
    <message>
        <source>blockorder report: %1</source>
        <comment>report</comment>
        <translation>blockorder 报告：%1</translation>
    </message>
    <message>
        <source>Inputs</source>
        <comment>report</comment>
        <translation>输入</translation>
    </message>
    <message>
        <source>Outputs</source>
        <comment>report</comment>
        <translation>输出</translation>
    </message>
    <message numerus="yes">
        <source>%2: %n wire(s)</source>
        <comment>report</comment>
        <translation>
            <numerusform>%2：%n 根连线</numerusform>
        </translation>
    </message>
    <message>
        <source>Level set by</source>
        <comment>report</comment>
        <translation>层级由此决定</translation>
    </message>
    <message>
        <source>rows %1–%2 of %3</source>
        <comment>report</comment>
        <translation>第 %1–%2 行，共 %3 行</translation>
    </message>
    <message>
        <source>level %1</source>
        <comment>report</comment>
        <translation>层级 %1</translation>
    </message>
</context>
</TS>
