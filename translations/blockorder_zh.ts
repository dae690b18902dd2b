<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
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
        <source>warning: loop %1 is algebraic: %2</source>
        <translation>警告：回路 %1 是代数环：%2</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>无法写入标准输出：%1</translation>
    </message>
    <message>
        <source>unknown order &quot;%1&quot;: use walk or dataflow</source>
        <translation>排序方式 &quot;%1&quot; 未知：请用 walk 或 dataflow</translation>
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
        <source>unknown mode &quot;%1&quot; for --algebraic-loops: use warn, error or ignore</source>
        <translation>--algebraic-loops 的模式 &quot;%1&quot; 未知：请用 warn、error 或 ignore</translation>
    </message>
    <message>
        <source>--output needs a file name; - writes to standard output (see --help)</source>
        <translation>--output 需要文件名；- 表示写到标准输出（见 --help）</translation>
    </message>
    <message>
        <source>the diagram has %1 blocks and %2 wires that span %3 levels, a layout cost of %4 where pictures are drawn up to %5, as the layout would take too long</source>
        <translation>该图有 %1 个模块和 %2 条连线，连线跨越 %3 个层级，布局代价为 %4，而图形只在代价至多 %5 时绘制，否则布局耗时过长</translation>
    </message>
    <message>
        <source>level %1</source>
        <comment>picture</comment>
        <translation>层级 %1</translation>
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
</context>
<context>
    <name>CDiagramReader</name>
    <message>
        <source>%1: property &quot;delayedInputs&quot; must be an array of input ports, each a whole number below &quot;inPorts&quot; (%2)</source>
        <translation>%1：属性 &quot;delayedInputs&quot; 必须是输入端口的数组，每个为小于 &quot;inPorts&quot;（%2）的整数</translation>
    </message>
    <message>
        <source>%1: &quot;inPort&quot; %2 is not an input of &quot;%3&quot;, which has %4 input ports</source>
        <translation>%1：&quot;inPort&quot; %2 不是 &quot;%3&quot; 的输入端口，它有 %4 个输入端口</translation>
    </message>
    <message>
        <source>%1: &quot;outPort&quot; %2 must be at least 0</source>
        <translation>%1：&quot;outPort&quot; %2 不能小于 0</translation>
    </message>
    <message>
        <source>%1: property &quot;delaysOutput&quot; must be true or false, not %2</source>
        <translation>%1：属性 &quot;delaysOutput&quot; 必须是 true 或 false，而不是 %2</translation>
    </message>
    <message>
        <source>invalid JSON at offset %1: nested deeper than %2 levels</source>
        <translation>无效的 JSON，偏移 %1：嵌套超过 %2 层</translation>
    </message>
    <message>
        <source>invalid JSON at offset %1: the number %2 is out of range</source>
        <translation>无效的 JSON，偏移 %1：数值 %2 超出范围</translation>
    </message>
    <message>
        <source>a string holds bytes that are not UTF-8</source>
        <translation>字符串含有不是 UTF-8 的字节</translation>
    </message>
    <message>
        <source>a string holds a \u escape of half a surrogate pair</source>
        <translation>字符串含有半个代理对的 \u 转义</translation>
    </message>
</context>
</TS>
