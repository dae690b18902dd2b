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
        <source> 的优先级被数据流覆盖：%1 经输入 %2 馈入，须先运行</source>
        <translation> 的优先级被数据流覆盖：%1 经输入 %2 馈入，须先运行</translation>
    </message>
</context>
<context>
    <name>blockorder</name>
    <message>
        <source>the layout took longer than %1 s and was stopped (see --layout-timeout)</source>
        <translation>布局超过 %1 秒，已停止（见 --layout-timeout）</translation>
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
        <source>the top level must be an object with &quot;blocks&quot; and &quot;wires&quot;</source>
        <translation>顶层必须是含有 &quot;blocks&quot; 和 &quot;wires&quot; 的对象</translation>
    </message>
    <message>
        <source>&quot;blocks&quot; must be an array, not %1</source>
        <translation>&quot;blocks&quot; 必须是数组，而不是%1</translation>
    </message>
    <message>
        <source>&quot;wires&quot; must be an array, not %1</source>
        <translation>&quot;wires&quot; 必须是数组，而不是%1</translation>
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
        <source>%1 needs an &quot;id&quot; that is a non-empty string</source>
        <translation>%1 需要一个非空字符串的 &quot;id&quot;</translation>
    </message>
    <message>
        <source>%1 repeats the id &quot;%2&quot; of block %3</source>
        <translation>%1 重复了模块 %3 的 id“%2”</translation>
    </message>
    <message>
        <source>%1 (&quot;%2&quot;)</source>
        <translation>%1（“%2”）</translation>
    </message>
    <message>
        <source>%1: &quot;type&quot; must be a string</source>
        <translation>%1：&quot;type&quot; 必须是字符串</translation>
    </message>
    <message>
        <source>%1: &quot;name&quot; must be a string</source>
        <translation>%1：&quot;name&quot; 必须是字符串</translation>
    </message>
    <message>
        <source>%1: &quot;inPorts&quot; must be a whole number of at least 0</source>
        <translation>%1：&quot;inPorts&quot; 必须是不小于 0 的整数</translation>
    </message>
    <message>
        <source>%1: &quot;properties&quot; must be an object</source>
        <translation>%1：&quot;properties&quot; 必须是对象</translation>
    </message>
    <message>
        <source>%1: property &quot;delaysOutput&quot; must be true or false, not %2</source>
        <translation>%1：属性 &quot;delaysOutput&quot; 必须是 true 或 false，而不是%2</translation>
    </message>
    <message>
        <source>%1: property &quot;%2&quot; must be a string or a number, not %3</source>
        <translation>%1：属性“%2”必须是字符串或数字，而不是%3</translation>
    </message>
    <message>
        <source>%1: a property needs a name</source>
        <translation>%1：属性需要名称</translation>
    </message>
    <message>
        <source>%1: property &quot;delayedInputs&quot; must be an array of input ports, each a whole number below &quot;inPorts&quot; (%2)</source>
        <translation>%1：属性 &quot;delayedInputs&quot; 必须是输入端口的数组，每个端口是小于 &quot;inPorts&quot;（%2）的整数</translation>
    </message>
    <message>
        <source>wire %1</source>
        <translation>连线 %1</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; must be the id of a block</source>
        <translation>%1：&quot;%2&quot; 必须是某个模块的 id</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; names the unknown block &quot;%3&quot;</source>
        <translation>%1：&quot;%2&quot; 指向未知模块“%3”</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; must be a whole number</source>
        <translation>%1：&quot;%2&quot; 必须是整数</translation>
    </message>
    <message>
        <source>%1: &quot;inPort&quot; %2 is not an input of &quot;%3&quot;, which has %4 input ports</source>
        <translation>%1：&quot;inPort&quot; %2 不是“%3”的输入端口，它有 %4 个输入端口</translation>
    </message>
    <message>
        <source>%1: &quot;outPort&quot; %2 must be at least 0</source>
        <translation>%1：&quot;outPort&quot; %2 必须不小于 0</translation>
    </message>
    <message>
        <source>%1 feeds input %2 of &quot;%3&quot;, which wire %4 already feeds</source>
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
        <source>unknown format &quot;%1&quot;: use %2</source>
        <translation>未知格式“%1”：请使用 %2</translation>
    </message>
    <message>
        <source>drawn by Graphviz&apos;s library</source>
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
        <source>unknown order &quot;%1&quot;: use %2</source>
        <translation>未知分层方式“%1”：请使用 %2</translation>
    </message>
    <message>
        <source>the library&apos;s check: levels from the walk upstream from the root blocks</source>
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
        <source>unknown mode &quot;%1&quot; for --algebraic-loops: use %2</source>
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
        <source>unknown language &quot;%1&quot;: use zh or en</source>
        <translation>未知语言“%1”：请使用 zh 或 en</translation>
    </message>
    <message>
        <source>Orders the blocks of a diagram file by their dependencies.
Exit status: 0 levelled, 1 refused by the check, 2 bad usage or input.</source>
        <translation>按依赖关系为图文件中的模块排序。
退出状态：0 已分层，1 被检查拒绝，2 用法或输入错误。</translation>
    </message>
    <message>
        <source>Language of the messages: zh or en (default: zh where the locale&apos;s language is Chinese, en otherwise).</source>
        <translation>消息语言：zh 或 en（默认：区域设置的语言为中文时为 zh，否则为 en）。</translation>
    </message>
    <message>
        <source>Write the result to FILE instead of standard output.</source>
        <translation>将结果写入 FILE，而不是标准输出。</translation>
    </message>
    <message>
        <source>Seconds the picture&apos;s layout may take before it is stopped (default %1).</source>
        <translation>图的布局在被停止前可用的秒数（默认 %1）。</translation>
    </message>
    <message>
        <source>Megabytes of memory the picture&apos;s layout may take (default %1).</source>
        <translation>图的布局可用的内存兆字节数（默认 %1）。</translation>
    </message>
    <message>
        <source>The diagram file (JSON); - reads standard input.</source>
        <translation>图文件（JSON）；- 表示读取标准输入。</translation>
    </message>
    <message>
        <source> (see --help)</source>
        <translation>（见 --help）</translation>
    </message>
    <message>
        <source>expected one diagram file (see --help)</source>
        <translation>需要一个图文件（见 --help）</translation>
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
        <source>&apos;[&apos;, &apos;{&apos; or a value</source>
        <translation>&apos;[&apos;、&apos;{&apos; 或一个值</translation>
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
        <source>an object&apos;s key</source>
        <translation>对象的键</translation>
    </message>
    <message>
        <source>the &apos;:&apos; after a key</source>
        <translation>键后的 &apos;:&apos;</translation>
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
        <source>block %1: the key &quot;%2&quot; is not read; did you mean &quot;%3&quot;?</source>
        <translation>模块 %1：不读取键“%2”；是否想写“%3”？</translation>
    </message>
    <message>
        <source>block %1: the property &quot;%2&quot; is not read; did you mean &quot;%3&quot;?</source>
        <translation>模块 %1：不读取属性“%2”；是否想写“%3”？</translation>
    </message>
    <message>
        <source>wire %1: unknown key &quot;%2&quot;; did you mean &quot;%3&quot;?</source>
        <translation>连线 %1：未知键“%2”；是否想写“%3”？</translation>
    </message>
    <message>
        <source>wire %1: unknown key &quot;%2&quot;; a wire has &quot;from&quot;, &quot;to&quot;, &quot;outPort&quot; and &quot;inPort&quot;</source>
        <translation>连线 %1：未知键“%2”；连线只有 &quot;from&quot;、&quot;to&quot;、&quot;outPort&quot; 和 &quot;inPort&quot;</translation>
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
        <source>--delay-types names &quot;%1&quot;, which is the type of no block</source>
        <translation>--delay-types 指定了“%1”，但没有模块是这种类型</translation>
    </message>
    <message>
        <source>Graphviz drew %1 of the %2 blocks</source>
        <translation>Graphviz 只画出了 %2 个模块中的 %1 个</translation>
    </message>
    <message>
        <source>the layout ran out of memory under this process&apos;s address-space limit of %1 MB (ulimit -v)</source>
        <translation>布局在本进程的地址空间上限 %1 MB（ulimit -v）下内存不足</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>%1: an input block needs its measurement point &quot;InputKeyId&quot;</source>
        <translation>%1：输入模块需要其测点 &quot;InputKeyId&quot;</translation>
    </message>
    <message>
        <source>%1: an output block needs its measurement point &quot;OutputKeyId&quot;</source>
        <translation>%1：输出模块需要其测点 &quot;OutputKeyId&quot;</translation>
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
        <source>&quot;%1&quot;</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (%2)</source>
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
        <source>block %1: &quot;%2&quot; is not read here: the property &quot;%3&quot; belongs in &quot;properties&quot;</source>
        <translation>模块 %1：此处不读取“%2”：属性“%3”应写在 &quot;properties&quot; 中</translation>
    </message>
    <message>
        <source>block %1: the type &quot;%2&quot; is not the checked type &quot;%3&quot; (types compare exactly), so the block is checked as a middle block</source>
        <translation>模块 %1：类型“%2”不是受检查的类型“%3”（类型须完全一致），因此该模块按中间模块检查</translation>
    </message>
    <message>
        <source>the key &quot;%1&quot; is repeated in one object</source>
        <translation>键“%1”在同一对象中重复出现</translation>
    </message>
    <message>
        <source>the key &quot;%1&quot; is not read; did you mean &quot;%2&quot;?</source>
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
        <source>&quot;blocks&quot; is empty: a diagram needs at least one block</source>
        <translation>&quot;blocks&quot; 为空：一个图至少需要一个模块</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; names the unknown block &quot;%3&quot;; did you mean &quot;%4&quot;?</source>
        <translation>%1：&quot;%2&quot; 指向未知模块“%3”；是否想写“%4”？</translation>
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
        <source>Block types that hold their output for a step, comma-separated (default: %1); +types adds to the default list; a block&apos;s property &quot;delaysOutput&quot; overrides its type.</source>
        <translation>将输出保持一步的模块类型，以逗号分隔（默认：%1）；+类型 表示加入默认列表；模块的属性 &quot;delaysOutput&quot; 优先于其类型。</translation>
    </message>
    <message>
        <source>Warnings fail the run (exit 2), before any result is written.</source>
        <translation>警告使运行失败（退出状态 2），且不写出任何结果。</translation>
    </message>
    <message>
        <source>the diagram has %1 blocks and %2 wires over %3 ranks, a predicted layout cost of %4 where pictures are laid out up to %5, the most that was drawn within %6 s (--layout-anyway tries it all the same)</source>
        <translation>该图有 %1 个模块和 %2 条连线，分布在 %3 个层次上，预计布局代价为 %4，而图形只在代价至多 %5 时布局，这是 %6 秒内能画出的最大代价（--layout-anyway 仍会尝试）</translation>
    </message>
    <message>
        <source>Lay out the picture whatever its predicted cost (the time and memory limits still hold).</source>
        <translation>无论预计代价多大都布局图形（时间和内存限制仍然有效）。</translation>
    </message>
    <message>
        <source>%1 (%2 wires)</source>
        <translation>%1（共 %2 条连线）</translation>
    </message>
</context>
</TS>
