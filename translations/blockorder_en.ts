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
</context>
</TS>
