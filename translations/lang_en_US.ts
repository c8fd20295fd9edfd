<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AboutDialog</name>
    <message>
        <source>关于羽墨坊</source>
        <translation>About Quillary</translation>
    </message>
    <message>
        <source>&lt;h2&gt;羽墨坊&lt;/h2&gt;</source>
        <translation>&lt;h2&gt;Quillary&lt;/h2&gt;</translation>
    </message>
    <message>
        <source>版本: 1.0.0.03</source>
        <translation>Version: 1.0.0.03</translation>
    </message>
    <message>
        <source>专业字体管理工具，支持安装、预览、比较和导出字体，提供便捷的字体管理体验。</source>
        <translation>Professional font management tool that supports installing, previewing, comparing, and exporting fonts, providing a convenient font management experience.</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;https://quillary.org&quot;&gt;访问官方网站&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;https://quillary.org&quot;&gt;Visit Official Website&lt;/a&gt;</translation>
    </message>
    <message>
        <source>© 2026 The Quillary developers</source>
        <translation>© 2026 The Quillary developers</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>高级字体管理器</source>
        <translation>Advanced Font Manager</translation>
    </message>
    <message>
        <source>羽墨坊</source>
        <translation>Quillary</translation>
    </message>
    <message>
        <source>字体列表</source>
        <translation>Font List</translation>
    </message>
    <message>
        <source>搜索字体或标签...</source>
        <translation>Search fonts or tags...</translation>
    </message>
    <message>
        <source>安装字体</source>
        <translation>Install Font</translation>
    </message>
    <message>
        <source>卸载字体</source>
        <translation>Uninstall Font</translation>
    </message>
    <message>
        <source>收藏</source>
        <extracomment>Column header of the exported font list: whether the family is a favourite</extracomment>
        <translation>Favorites</translation>
    </message>
    <message>
        <source>添加标签</source>
        <translation>Add Tag</translation>
    </message>
    <message>
        <source>比较字体</source>
        <translation>Compare Fonts</translation>
    </message>
    <message>
        <source>导出列表</source>
        <translation>Export List</translation>
    </message>
    <message>
        <source>导出文件</source>
        <translation>Export Files</translation>
    </message>
    <message>
        <source>字符映射</source>
        <translation>Character Map</translation>
    </message>
    <message>
        <source>按标签筛选</source>
        <translation>Filter by Tag</translation>
    </message>
    <message>
        <source>查找相似</source>
        <translation>Find Similar</translation>
    </message>
    <message>
        <source>字体预览</source>
        <translation>Font Preview</translation>
    </message>
    <message>
        <source>预览文本:</source>
        <translation>Preview Text:</translation>
    </message>
    <message>
        <source>中文预览 ABCDEFG 0123456789</source>
        <translation>中文预览 ABCDEFG 0123456789</translation>
    </message>
    <message>
        <source>预设文本模板</source>
        <translation>Preset Text Templates</translation>
    </message>
    <message>
        <source>字号: 24</source>
        <translation>Size: 24</translation>
    </message>
    <message>
        <source>预览区</source>
        <translation>Preview Area</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>繁體中文</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>一键重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>关于羽墨坊</source>
        <translation>About Quillary</translation>
    </message>
    <message>
        <source>确认重置</source>
        <translation>Confirm reset</translation>
    </message>
    <message>
        <source>确定要重置所有设置吗？这将清除所有自定义设置、收藏和标签，但不会删除已安装的字体。</source>
        <translation>Are you sure you want to reset all settings? This will clear all custom settings, favorites, and tags, but will not delete installed fonts.</translation>
    </message>
    <message>
        <source>应用已重置到初始状态</source>
        <translation>The application has been reset to its initial state</translation>
    </message>
    <message>
        <source>重置完成</source>
        <translation>Reset completed</translation>
    </message>
    <message>
        <source>所有设置已重置成功！</source>
        <translation>All settings have been reset successfully!</translation>
    </message>
    <message>
        <source>已加载 %1 种字体</source>
        <translation>Loaded %1 fonts</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>常规</source>
        <translation>Regular</translation>
    </message>
    <message>
        <source>等宽字体</source>
        <translation>Monospace</translation>
    </message>
    <message>
        <source>衬线字体</source>
        <translation>Serif</translation>
    </message>
    <message>
        <source>手写字体</source>
        <translation>Handwriting</translation>
    </message>
    <message>
        <source>装饰字体</source>
        <translation>Decorative</translation>
    </message>
    <message>
        <source>无衬线字体</source>
        <translation>Sans-serif</translation>
    </message>
    <message>
        <source>请输入标签名称 (留空显示所有):</source>
        <translation>Please enter tag name (leave blank to show all):</translation>
    </message>
    <message>
        <source>请输入标签名称:</source>
        <translation>Please enter tag name:</translation>
    </message>
    <message>
        <source>已为 &apos;%1&apos; 添加标签: %2</source>
        <translation>Added tag for &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>已从收藏中移除: </source>
        <translation>Removed from favorites: </translation>
    </message>
    <message>
        <source>已添加到收藏: </source>
        <translation>Added to favorites: </translation>
    </message>
    <message>
        <source>特性与轴</source>
        <translation>Features &amp;&amp; Axes</translation>
    </message>
    <message>
        <source>样张</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>瀑布</source>
        <translation>Waterfall</translation>
    </message>
    <message>
        <source>字号: %1</source>
        <translation>Size: %1</translation>
    </message>
    <message>
        <source>默认预览文本</source>
        <translation>Default Preview Text</translation>
    </message>
    <message>
        <source>标题文本</source>
        <translation>Title Text</translation>
    </message>
    <message>
        <source>段落文本</source>
        <translation>Paragraph Text</translation>
    </message>
    <message>
        <source>代码文本</source>
        <translation>Code Text</translation>
    </message>
    <message>
        <source>特殊字符</source>
        <translation>Special Characters</translation>
    </message>
    <message>
        <source>ABCDEFGHIJKLMNOPQRSTUVWXYZ
abcdefghijklmnopqrstuvwxyz
0123456789
中文预览字体效果</source>
        <translation>ABCDEFGHIJKLMNOPQRSTUVWXYZ
abcdefghijklmnopqrstuvwxyz
0123456789
Chinese font preview effect</translation>
    </message>
    <message>
        <source>羽墨坊 - 字体管理</source>
        <translation>Quillary - Font Management</translation>
    </message>
    <message>
        <source>这是一个用于测试字体显示效果的段落文本。它包含了中文、英文和数字，可以帮助您全面了解字体的显示特性。</source>
        <translation>This is a paragraph text for testing font display effects. It contains Chinese, English, and numbers, helping you comprehensively understand the display characteristics of the font.</translation>
    </message>
    <message>
        <source>function helloWorld() {
  console.log(&apos;Hello, 世界!&apos;);
  return 42;
}</source>
        <translation>function helloWorld() {
  console.log(&apos;Hello, 世界!&apos;);
  return 42;
}</translation>
    </message>
    <message>
        <source>!@#$%^&amp;*()_+-=[]{}\|;:&apos;&quot;,.&lt;&gt;/?
©®™°±×÷≈≠≤≥∞µ
中文标点：，。！？；：「」</source>
        <translation>!@#$%^&amp;*()_+-=[]{}\|;:&apos;&quot;,.&lt;&gt;/?
©®™°±×÷≈≠≤≥∞µ
Chinese punctuation: ，。！？；：「」</translation>
    </message>
    <message>
        <source>字体家族: %1
</source>
        <translation>Font Family: %1
</translation>
    </message>
    <message>
        <source>样式: %1
</source>
        <translation>Style: %1
</translation>
    </message>
    <message>
        <source>字号范围: %1 - %2
</source>
        <translation>Font Size Range: %1 - %2
</translation>
    </message>
    <message>
        <source>行高: %1
</source>
        <translation>Line Height: %1
</translation>
    </message>
    <message>
        <source>固定宽度: %1
</source>
        <translation>Fixed Width: %1
</translation>
    </message>
    <message>
        <source>是</source>
        <extracomment>Favourite column of the exported font list: the family is a favourite</extracomment>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <extracomment>Favourite column of the exported font list: the family is not a favourite</extracomment>
        <translation>No</translation>
    </message>
    <message>
        <source>ascent: %1, descent: %2
</source>
        <translation>ascent: %1, descent: %2
</translation>
    </message>
    <message>
        <source>标签: %1
</source>
        <translation>Tags: %1
</translation>
    </message>
    <message>
        <source>文件位置: %1
</source>
        <translation>File Location: %1
</translation>
    </message>
    <message>
        <source>分类: %1
</source>
        <translation>Category: %1
</translation>
    </message>
    <message>
        <source>请至少选择两种字体进行比较</source>
        <translation>Please select at least two fonts for comparison</translation>
    </message>
    <message>
        <source>字体比较</source>
        <translation>Font Comparison</translation>
    </message>
    <message>
        <source>样式: %1 | 分类: %2</source>
        <translation>Style: %1 | Category: %2</translation>
    </message>
    <message>
        <source>字符映射表 - </source>
        <translation>Character Map - </translation>
    </message>
    <message>
        <source>查找结果</source>
        <translation>Search Results</translation>
    </message>
    <message>
        <source>未找到相似字体</source>
        <translation>No similar fonts found</translation>
    </message>
    <message>
        <source>与 &apos;%1&apos; 相似的字体:

</source>
        <translation>Fonts similar to &apos;%1&apos;:

</translation>
    </message>
    <message>
        <source>相似字体</source>
        <translation>Similar Fonts</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>请先选择一种字体</source>
        <translation>Please select a font first</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>选择字体文件</source>
        <translation>Select Font Files</translation>
    </message>
    <message>
        <source>字体文件 (*.ttf *.otf *.woff *.woff2 *.ttc)</source>
        <translation>Font Files (*.ttf *.otf *.woff *.woff2 *.ttc)</translation>
    </message>
    <message>
        <source>成功安装 %1 个字体文件</source>
        <translation>Successfully installed %1 font files</translation>
    </message>
    <message>
        <source>字体安装失败</source>
        <translation>Font installation failed</translation>
    </message>
    <message>
        <source>系统字体无法卸载</source>
        <translation>System fonts cannot be uninstalled</translation>
    </message>
    <message>
        <source>确认卸载</source>
        <translation>Confirm Uninstall</translation>
    </message>
    <message>
        <source>确定要卸载字体 &apos;%1&apos; 吗?</source>
        <translation>Are you sure you want to uninstall font &apos;%1&apos;?</translation>
    </message>
    <message>
        <source>确定要卸载字体 &apos;%1&apos; 吗?
同一文件中的以下字体也会被卸载: %2</source>
        <extracomment>A collection file is unregistered whole. %1 is the chosen family; %2 lists the other families of the same file, each in single quotes, separated by &quot;, &quot;.</extracomment>
        <translation>Are you sure you want to uninstall font &apos;%1&apos;?
The following fonts from the same file will also be uninstalled: %2</translation>
    </message>
    <message>
        <source>字体已卸载</source>
        <translation>Font uninstalled</translation>
    </message>
    <message>
        <source>字体卸载失败</source>
        <translation>Font uninstallation failed</translation>
    </message>
    <message>
        <source>系统字体无法导出</source>
        <translation>System fonts cannot be exported</translation>
    </message>
    <message>
        <source>选择导出目录</source>
        <translation>Select Export Directory</translation>
    </message>
    <message>
        <source>字体文件已导出到: </source>
        <translation>Font files exported to: </translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export failed</translation>
    </message>
    <message>
        <source>导出字体列表</source>
        <translation>Export Font List</translation>
    </message>
    <message>
        <source>HTML文件 (*.html);;CSV文件 (*.csv);;文本文件 (*.txt)</source>
        <translation>HTML Files (*.html);;CSV Files (*.csv);;Text Files (*.txt)</translation>
    </message>
    <message>
        <source>导出时间: </source>
        <translation>Export Time: </translation>
    </message>
    <message>
        <source>字体名称</source>
        <translation>Font Name</translation>
    </message>
    <message>
        <source>样式</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>分类</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>标签</source>
        <translation>Tags</translation>
    </message>
    <message>
        <source>字体名称,样式,分类,标签,收藏
</source>
        <extracomment>Header line of the exported CSV file; keep the commas and the line end</extracomment>
        <translation>Font Name,Style,Category,Tags,Favorites
</translation>
    </message>
    <message>
        <source>字体列表已导出</source>
        <translation>Font list exported</translation>
    </message>
    <message>
        <source>导出完成</source>
        <translation>Export completed</translation>
    </message>
    <message>
        <source>是否打开导出的文件？</source>
        <translation>Open the exported file?</translation>
    </message>
    <message numerus="yes">
        <source>只显示前 %n 种字体</source>
        <translation>
            <numerusform>Showing the first %n font</numerusform>
            <numerusform>Showing the first %n fonts</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>…另有 %n 种字体</source>
        <translation>
            <numerusform>…and %n more</numerusform>
            <numerusform>…and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>正在分析字体…</source>
        <translation>Analysing fonts…</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>清除搜索</source>
        <translation>Clear Search</translation>
    </message>
    <message>
        <source>放大预览</source>
        <translation>Larger Preview</translation>
    </message>
    <message>
        <source>缩小预览</source>
        <translation>Smaller Preview</translation>
    </message>
    <message>
        <source>默认预览字号</source>
        <translation>Default Preview Size</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>复制字体名称</source>
        <translation>Copy Family Name</translation>
    </message>
    <message>
        <source>移除标签</source>
        <translation>Remove Tag</translation>
    </message>
    <message>
        <source>已移除 &apos;%1&apos; 的标签: %2</source>
        <translation>Removed tag from &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>不知道这种字体支持哪些语言</source>
        <translation>Which languages this font supports is unknown</translation>
    </message>
    <message>
        <source>所有语言</source>
        <translation>All languages</translation>
    </message>
    <message>
        <source>能显示当前预览文字</source>
        <translation>Can show the preview text</translation>
    </message>
    <message>
        <source>显示 %1 / %2 种字体</source>
        <translation>Showing %1 of %2 fonts</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>“%1”不是普通文件（可能是设备或管道），不能用来保存导出的列表。</source>
        <extracomment>%1 is the path the user chose for the exported list</extracomment>
        <translation>&quot;%1&quot; is not a regular file (it may be a device or a pipe) and cannot hold the exported list.</translation>
    </message>
    <message>
        <source>已为所有程序安装 %1 个字体文件</source>
        <translation>Installed %1 font files for all programs</translation>
    </message>
    <message>
        <source>以下字体文件无法为所有程序安装，没有留下不完整的副本:
%1</source>
        <translation>These font files could not be installed for all programs; no partial copy was left behind:
%1</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>Not enough disk space</translation>
    </message>
    <message>
        <source>无法写入文件夹 %1</source>
        <extracomment>%1 is the user&apos;s font folder</extracomment>
        <translation>Cannot write to the folder %1</translation>
    </message>
    <message>
        <source>以下文件将被删除:
%1</source>
        <extracomment>%1 lists the font files, one per line, that uninstalling deletes from the user&apos;s font folder</extracomment>
        <translation>These files will be deleted:
%1</translation>
    </message>
    <message>
        <source>为所有程序安装</source>
        <translation>Install for All My Programs</translation>
    </message>
    <message>
        <source>以字体本身显示名称</source>
        <translation>Show Names in Their Own Font</translation>
    </message>
    <message>
        <source>标签最多 %1 个字符，当前 %2 个字符。请缩短后再确定。</source>
        <translation>A tag can have at most %1 characters; this one has %2. Please shorten it before confirming.</translation>
    </message>
    <message>
        <source>无法保存设置：%1 无法写入。更改暂时保留在内存中，下次编辑或关闭时会再试。</source>
        <translation>Cannot save settings: %1 cannot be written. Your changes are kept in memory and saving is tried again at the next edit and on closing.</translation>
    </message>
    <message>
        <source>设置文件 %1 已损坏，已改名为 %2，以默认设置启动。</source>
        <translation>The settings file %1 was damaged; it was renamed to %2 and Quillary started with default settings.</translation>
    </message>
    <message>
        <source>设置文件 %1 不是普通文件，未打开，以默认设置启动；本次更改不会保存。</source>
        <translation>The settings file %1 is not a regular file; it was not opened, Quillary started with default settings, and changes made now will not be saved.</translation>
    </message>
    <message numerus="yes">
        <source>文件夹: %1（%n 个文件）</source>
        <translation>
            <numerusform>Folder: %1 (%n file)</numerusform>
            <numerusform>Folder: %1 (%n files)</numerusform>
        </translation>
    </message>
    <message>
        <source>文件: %1（索引 %2）</source>
        <translation>File: %1 (index %2)</translation>
    </message>
    <message>
        <source>文件: %1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>位图</source>
        <translation>Bitmap</translation>
    </message>
    <message>
        <source>可安装</source>
        <translation>Installable</translation>
    </message>
    <message>
        <source>受限（不可嵌入）</source>
        <translation>Restricted (no embedding)</translation>
    </message>
    <message>
        <source>预览和打印</source>
        <translation>Preview and print</translation>
    </message>
    <message>
        <source>可编辑</source>
        <translation>Editable</translation>
    </message>
    <message>
        <source>不可子集化</source>
        <translation>No subsetting</translation>
    </message>
    <message>
        <source>仅限嵌入位图</source>
        <translation>Bitmap embedding only</translation>
    </message>
    <message>
        <source>版本: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>设计师: %1</source>
        <translation>Designer: %1</translation>
    </message>
    <message>
        <source>设计师网址: %1</source>
        <translation>Designer URL: %1</translation>
    </message>
    <message>
        <source>版权: %1</source>
        <translation>Copyright: %1</translation>
    </message>
    <message>
        <source>许可协议: %1</source>
        <translation>License: %1</translation>
    </message>
    <message>
        <source>许可协议网址: %1</source>
        <translation>License URL: %1</translation>
    </message>
    <message>
        <source>说明: %1</source>
        <translation>Description: %1</translation>
    </message>
    <message>
        <source>厂商: %1</source>
        <translation>Manufacturer: %1</translation>
    </message>
    <message>
        <source>厂商代码: %1</source>
        <translation>Vendor ID: %1</translation>
    </message>
    <message>
        <source>格式: %1</source>
        <translation>Format: %1</translation>
    </message>
    <message>
        <source>可变: %1</source>
        <translation>Variable: %1</translation>
    </message>
    <message>
        <source>彩色: %1</source>
        <translation>Color: %1</translation>
    </message>
    <message>
        <source>字形数: %1</source>
        <translation>Glyphs: %1</translation>
    </message>
    <message>
        <source>样式数: %1</source>
        <translation>Styles: %1</translation>
    </message>
    <message>
        <source>嵌入许可: %1</source>
        <translation>Embedding: %1</translation>
    </message>
    <message>
        <source>语言: %1</source>
        <translation>Languages: %1</translation>
    </message>
    <message numerus="yes">
        <source>语言: %n 种语言</source>
        <translation>
            <numerusform>Languages: %n language</numerusform>
            <numerusform>Languages: %n languages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>语言: %1（%n 种语言）</source>
        <translation>
            <numerusform>Languages: %1 (%n language)</numerusform>
            <numerusform>Languages: %1 (%n languages)</numerusform>
        </translation>
    </message>
    <message>
        <source>所有属性</source>
        <translation>All properties</translation>
    </message>
    <message>
        <source>可变字体</source>
        <translation>Variable fonts</translation>
    </message>
    <message>
        <source>彩色字体</source>
        <translation>Color fonts</translation>
    </message>
    <message>
        <source>含小型大写字母</source>
        <translation>Small capitals</translation>
    </message>
    <message>
        <source>含旧式数字</source>
        <translation>Old-style figures</translation>
    </message>
    <message>
        <source>含表格数字</source>
        <translation>Tabular figures</translation>
    </message>
    <message>
        <source>含样式集</source>
        <translation>Stylistic sets</translation>
    </message>
    <message>
        <source>有嵌入限制</source>
        <translation>Restricted embedding</translation>
    </message>
    <message>
        <source>拉丁字母</source>
        <translation>Latin</translation>
    </message>
    <message>
        <source>西里尔字母</source>
        <translation>Cyrillic</translation>
    </message>
    <message>
        <source>希腊字母</source>
        <translation>Greek</translation>
    </message>
    <message>
        <source>假名</source>
        <translation>Kana</translation>
    </message>
    <message>
        <source>谚文</source>
        <translation>Hangul</translation>
    </message>
    <message>
        <source>阿拉伯字母</source>
        <translation>Arabic</translation>
    </message>
    <message>
        <source>希伯来字母</source>
        <translation>Hebrew</translation>
    </message>
    <message>
        <source>天城文</source>
        <translation>Devanagari</translation>
    </message>
    <message>
        <source>孟加拉文</source>
        <translation>Bengali</translation>
    </message>
    <message>
        <source>泰米尔文</source>
        <translation>Tamil</translation>
    </message>
    <message>
        <source>泰文</source>
        <translation>Thai</translation>
    </message>
    <message>
        <source>老挝文</source>
        <translation>Lao</translation>
    </message>
    <message>
        <source>高棉文</source>
        <translation>Khmer</translation>
    </message>
    <message>
        <source>缅甸文</source>
        <translation>Myanmar</translation>
    </message>
    <message>
        <source>藏文</source>
        <translation>Tibetan</translation>
    </message>
    <message>
        <source>蒙古文</source>
        <translation>Mongolian</translation>
    </message>
    <message>
        <source>亚美尼亚字母</source>
        <translation>Armenian</translation>
    </message>
    <message>
        <source>格鲁吉亚字母</source>
        <translation>Georgian</translation>
    </message>
    <message>
        <source>埃塞俄比亚文</source>
        <translation>Ethiopic</translation>
    </message>
    <message>
        <source>汉字（简体/繁体）</source>
        <translation>Chinese characters (Simplified/Traditional)</translation>
    </message>
    <message>
        <source>汉字（简体）</source>
        <translation>Chinese characters (Simplified)</translation>
    </message>
    <message>
        <source>汉字（繁体）</source>
        <translation>Chinese characters (Traditional)</translation>
    </message>
    <message>
        <source>汉字</source>
        <translation>Chinese characters</translation>
    </message>
    <message>
        <source>固定宽度字体</source>
        <translation>Monospaced fonts</translation>
    </message>
    <message>
        <source>正在读取字体属性… %1</source>
        <translation>Reading font properties… %1</translation>
    </message>
    <message>
        <source>导出字体样张…</source>
        <translation>Export Specimen PDF…</translation>
    </message>
    <message>
        <source>字体样张已导出到: %1</source>
        <translation>Specimen PDF written to %1</translation>
    </message>
    <message>
        <source>已取消导出字体样张，未写入文件</source>
        <translation>Specimen export cancelled; no file written</translation>
    </message>
    <message>
        <source>无法导出字体样张到 %1: %2</source>
        <translation>Could not export the specimen PDF to %1: %2</translation>
    </message>
    <message>
        <source>特性: %1</source>
        <translation>Features: %1</translation>
    </message>
    <message>
        <source>轴: %1</source>
        <translation>Axes: %1</translation>
    </message>
    <message>
        <source>导出字体样张</source>
        <translation>Export Specimen PDF</translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>正在导出字体样张…</source>
        <translation>Writing specimen sheets…</translation>
    </message>
    <message>
        <source>字重相同</source>
        <translation>same weight</translation>
    </message>
    <message>
        <source>字重相近</source>
        <translation>similar weight</translation>
    </message>
    <message>
        <source>字宽相同</source>
        <translation>same width</translation>
    </message>
    <message>
        <source>字宽相近</source>
        <translation>similar width</translation>
    </message>
    <message>
        <source>x 字高相同</source>
        <translation>same x-height</translation>
    </message>
    <message>
        <source>x 字高相近</source>
        <translation>similar x-height</translation>
    </message>
    <message>
        <source>笔画对比相同</source>
        <translation>same stroke contrast</translation>
    </message>
    <message>
        <source>笔画对比相近</source>
        <translation>similar stroke contrast</translation>
    </message>
    <message>
        <source>倾斜相同</source>
        <translation>same slant</translation>
    </message>
    <message>
        <source>倾斜相近</source>
        <translation>similar slant</translation>
    </message>
    <message>
        <source>仅分类相同</source>
        <translation>same category only</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <extracomment>Joins two reasons why a font is similar (&quot;字重相同&quot; and &quot;字宽相近&quot;).</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>同类: %1</source>
        <extracomment>A reason why a font is similar; %1 is a category (&quot;无衬线字体&quot;)</extracomment>
        <translation>same category: %1</translation>
    </message>
    <message>
        <source>未测量</source>
        <extracomment>Said of a font whose look could not be read, in place of how close it is</extracomment>
        <translation>not measured</translation>
    </message>
    <message>
        <source>%1%</source>
        <extracomment>How close a font looks to the chosen one; %1 is a number from 0 to 100</extracomment>
        <translation>%1%</translation>
    </message>
    <message>
        <source>最相似的字体</source>
        <translation>Closest fonts</translation>
    </message>
    <message>
        <source>全部相似字体</source>
        <translation>All similar fonts</translation>
    </message>
    <message>
        <source>完整列表</source>
        <translation>Full List</translation>
    </message>
    <message>
        <source>在列表中显示</source>
        <translation>Show in List</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>Disable for All Programs</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>已对所有程序停用</source>
        <translation>Disabled for all programs</translation>
    </message>
    <message>
        <source>已停用</source>
        <extracomment>Spoken after a family&apos;s name in the font list.</extracomment>
        <translation>Disabled</translation>
    </message>
    <message numerus="yes">
        <source>已停用 %n 个字体</source>
        <translation>
            <numerusform>Disabled %n font</numerusform>
            <numerusform>Disabled %n fonts</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已启用 %n 个字体</source>
        <translation>
            <numerusform>Enabled %n font</numerusform>
            <numerusform>Enabled %n fonts</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已停用 %n 个字体文件</source>
        <translation>
            <numerusform>Disabled %n font file</numerusform>
            <numerusform>Disabled %n font files</numerusform>
        </translation>
    </message>
    <message>
        <source>没有可停用的字体文件: %1</source>
        <translation>No font files to disable: %1</translation>
    </message>
    <message>
        <source>确认停用</source>
        <translation>Confirm Disabling</translation>
    </message>
    <message>
        <source>同一文件中的以下字体也会被停用: %1</source>
        <extracomment>The files of the chosen families also hold these families (a .ttc collection), and disabling turns off whole files. %1 lists them, each in single quotes, separated by &quot;, &quot;.</extracomment>
        <translation>These fonts in the same files will be disabled too: %1</translation>
    </message>
    <message>
        <source>确定要停用吗？</source>
        <translation>Are you sure you want to disable them?</translation>
    </message>
    <message>
        <source>停用后，没有任何已启用的字体能显示以下语言: %1。
界面和其他程序中的这些文字可能无法显示。确定要停用吗？</source>
        <translation>After disabling, no enabled font can display these languages: %1.
Text in them may not show in this window or other programs. Disable anyway?</translation>
    </message>
    <message>
        <source>文件 %1 不是本程序写的，未做任何更改。</source>
        <translation>The file %1 was not written by this program and was left alone; nothing was changed.</translation>
    </message>
    <message>
        <source>无法读取文件 %1（%2），未做任何更改。</source>
        <translation>The file %1 cannot be read (%2); nothing was changed.</translation>
    </message>
    <message>
        <source>文件 %1 已损坏，未做任何更改。</source>
        <translation>The file %1 is damaged and was left alone; nothing was changed.</translation>
    </message>
    <message>
        <source>文件夹 %1 不属于当前用户，未做任何更改。</source>
        <translation>The folder %1 does not belong to you; nothing was changed.</translation>
    </message>
    <message>
        <source>无法写入文件 %1（%2），未做任何更改。</source>
        <translation>The file %1 cannot be written (%2); nothing was changed.</translation>
    </message>
    <message>
        <source>“%1”没有可以检查字形的字体文件。</source>
        <extracomment>%1 is a font family name</extracomment>
        <translation>“%1” has no font file whose glyphs can be inspected.</translation>
    </message>
    <message>
        <source>未选择字体：没有字体符合当前的筛选条件</source>
        <translation>No font chosen: no font matches the current filters</translation>
    </message>
    <message>
        <source>清除筛选</source>
        <translation>Clear filters</translation>
    </message>
    <message>
        <source>所有分类</source>
        <translation>All categories</translation>
    </message>
    <message>
        <source>字体集筛选</source>
        <translation>Collection filter</translation>
    </message>
    <message>
        <source>分类筛选</source>
        <translation>Category filter</translation>
    </message>
    <message>
        <source>将当前筛选存为字体集…</source>
        <translation>Save Filter as Collection…</translation>
    </message>
    <message>
        <source>编辑字体集…</source>
        <translation>Edit Collection…</translation>
    </message>
    <message>
        <source>重命名字体集…</source>
        <translation>Rename Collection…</translation>
    </message>
    <message>
        <source>删除字体集</source>
        <translation>Delete Collection</translation>
    </message>
    <message>
        <source>导出字体集…</source>
        <translation>Export Collection…</translation>
    </message>
    <message>
        <source>导入字体集…</source>
        <translation>Import Collection…</translation>
    </message>
    <message>
        <source>所有字体</source>
        <translation>All fonts</translation>
    </message>
    <message>
        <source>%1 (规则无法读取)</source>
        <translation>%1 (rule unreadable)</translation>
    </message>
    <message>
        <source>标签: %1 (%2)</source>
        <translation>Tag: %1 (%2)</translation>
    </message>
    <message>
        <source>字体集的规则无法读取，已原样保留: %1</source>
        <translation>Collection rules that cannot be read, kept as they are: %1</translation>
    </message>
    <message>
        <source>无法保存字体集: %1</source>
        <translation>Could not save the collections: %1</translation>
    </message>
    <message>
        <source>请先选择一个字体集</source>
        <translation>Please choose a collection first</translation>
    </message>
    <message>
        <source>保存字体集</source>
        <translation>Save Collection</translation>
    </message>
    <message>
        <source>字体集名称:</source>
        <translation>Collection name:</translation>
    </message>
    <message>
        <source>已保存字体集: %1</source>
        <translation>Collection saved: %1</translation>
    </message>
    <message>
        <source>重命名字体集</source>
        <translation>Rename Collection</translation>
    </message>
    <message>
        <source>确定要删除字体集“%1”吗？字体和标签不受影响。</source>
        <translation>Delete the collection &quot;%1&quot;? Fonts and tags are not affected.</translation>
    </message>
    <message>
        <source>已删除字体集: %1</source>
        <translation>Collection deleted: %1</translation>
    </message>
    <message>
        <source>导出字体集</source>
        <translation>Export Collection</translation>
    </message>
    <message>
        <source>字体集文件 (*.quillary-collection)</source>
        <translation>Collection files (*.quillary-collection)</translation>
    </message>
    <message>
        <source>无法写入文件: %1</source>
        <translation>Could not write the file: %1</translation>
    </message>
    <message>
        <source>已导出字体集: %1</source>
        <translation>Collection exported: %1</translation>
    </message>
    <message>
        <source>导入字体集</source>
        <translation>Import Collection</translation>
    </message>
    <message>
        <source>不是字体集文件: %1</source>
        <translation>Not a collection file: %1</translation>
    </message>
    <message>
        <source>已导入字体集: %1</source>
        <translation>Collection imported: %1</translation>
    </message>
    <message>
        <source>编辑字体集</source>
        <translation>Edit Collection</translation>
    </message>
    <message>
        <source>字体集名称</source>
        <translation>Collection name</translation>
    </message>
    <message>
        <source>条件的组合方式</source>
        <translation>How the conditions combine</translation>
    </message>
    <message>
        <source>满足全部条件</source>
        <translation>All conditions</translation>
    </message>
    <message>
        <source>满足任一条件</source>
        <translation>Any condition</translation>
    </message>
    <message>
        <source>字体集的条件</source>
        <translation>Collection conditions</translation>
    </message>
    <message>
        <source>条件</source>
        <translation>Condition</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>组合:</source>
        <translation>Combine:</translation>
    </message>
    <message>
        <source>添加条件</source>
        <translation>Add Condition</translation>
    </message>
    <message>
        <source>删除条件</source>
        <translation>Remove Condition</translation>
    </message>
    <message>
        <source>名称包含</source>
        <translation>Name contains</translation>
    </message>
    <message>
        <source>带有任一标签</source>
        <translation>Has any of the tags</translation>
    </message>
    <message>
        <source>带有全部标签</source>
        <translation>Has all the tags</translation>
    </message>
    <message>
        <source>支持语言</source>
        <translation>Supports language</translation>
    </message>
    <message>
        <source>具有属性</source>
        <translation>Has properties</translation>
    </message>
    <message>
        <source>由我安装</source>
        <translation>Installed by me</translation>
    </message>
    <message>
        <source>%1/%2 样式已停用</source>
        <translation>%1 of %2 styles off</translation>
    </message>
    <message>
        <source>无法写入样式规则文件: %1</source>
        <translation>Could not write the styles&apos; rule file: %1</translation>
    </message>
    <message>
        <source>已启用样式: %1 %2</source>
        <translation>Style enabled: %1 %2</translation>
    </message>
    <message>
        <source>已停用样式: %1 %2</source>
        <translation>Style disabled: %1 %2</translation>
    </message>
    <message>
        <source>样式列表</source>
        <translation>Styles</translation>
    </message>
    <message>
        <source>取消勾选一个样式即对所有程序停用它</source>
        <translation>Uncheck a style to turn it off for every program</translation>
    </message>
    <message>
        <source>与某字体相似 (字体, 数量)</source>
        <extracomment>The value is a family and how many of its closest families, as &quot;Noto Sans, 10&quot;.</extracomment>
        <translation>Similar to a font (font, how many)</translation>
    </message>
    <message>
        <source>程序标志</source>
        <translation>Program logo</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>语言、设置、字体体检和关于</source>
        <translation>Language, settings, font doctor and about</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>搜索字体或标签</source>
        <translation>Search fonts or tags</translation>
    </message>
    <message>
        <source>按语言筛选</source>
        <translation>Filter by language</translation>
    </message>
    <message>
        <source>只显示支持所选语言的字体</source>
        <translation>Shows only the fonts that support the chosen language</translation>
    </message>
    <message>
        <source>按属性筛选</source>
        <translation>Filter by property</translation>
    </message>
    <message>
        <source>只显示具有所选属性的字体</source>
        <translation>Shows only the fonts with the chosen property</translation>
    </message>
    <message>
        <source>每行一个字体族；收藏和已停用的字体会注明</source>
        <translation>One font family per row; favourite and disabled fonts are marked</translation>
    </message>
    <message>
        <source>预览文本</source>
        <translation>Preview text</translation>
    </message>
    <message>
        <source>字号</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>预览方式</source>
        <translation>Preview mode</translation>
    </message>
    <message>
        <source>样张：整段文本；瀑布：每个字号一行</source>
        <translation>Sample: the whole text; waterfall: one line per size</translation>
    </message>
    <message>
        <source>以所选字体显示的预览文本</source>
        <translation>The preview text in the chosen font</translation>
    </message>
    <message>
        <source>预览文本在每个字号下各显示一行</source>
        <translation>The preview text, one line per size</translation>
    </message>
    <message>
        <source>字体信息</source>
        <translation>Font information</translation>
    </message>
    <message>
        <source>正在测量字体外观…</source>
        <translation>Measuring how the fonts look…</translation>
    </message>
    <message>
        <source>外观测量已取消，未测量的字体排在最后</source>
        <translation>Measuring was cancelled: the fonts not measured come last</translation>
    </message>
    <message>
        <source>已收藏</source>
        <extracomment>Spoken after a family&apos;s name in the font list.</extracomment>
        <translation>favourite</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>字形检查</source>
        <translation>Glyph Inspector</translation>
    </message>
    <message>
        <source>导出进度</source>
        <translation>Export progress</translation>
    </message>
    <message>
        <source>字体外观缓存不可用，已直接读取字体文件：%1</source>
        <translation>The font appearance cache cannot be used, so the font files were read directly: %1</translation>
    </message>
</context>
<context>
    <name>OpenTypeFeature</name>
    <message>
        <source>所有替代字形</source>
        <translation>Access All Alternates</translation>
    </message>
    <message>
        <source>基字上方符号定位</source>
        <translation>Above-base Mark Positioning</translation>
    </message>
    <message>
        <source>替代分数</source>
        <translation>Alternative Fractions</translation>
    </message>
    <message>
        <source>基字下方符号定位</source>
        <translation>Below-base Mark Positioning</translation>
    </message>
    <message>
        <source>大写转小号大写字母</source>
        <translation>Petite Capitals From Capitals</translation>
    </message>
    <message>
        <source>大写转小型大写字母</source>
        <translation>Small Capitals From Capitals</translation>
    </message>
    <message>
        <source>上下文替代</source>
        <translation>Contextual Alternates</translation>
    </message>
    <message>
        <source>大小写敏感形式</source>
        <translation>Case-Sensitive Forms</translation>
    </message>
    <message>
        <source>字形组合与分解</source>
        <translation>Glyph Composition/Decomposition</translation>
    </message>
    <message>
        <source>上下文连字</source>
        <translation>Contextual Ligatures</translation>
    </message>
    <message>
        <source>大写字母间距</source>
        <translation>Capital Spacing</translation>
    </message>
    <message>
        <source>上下文花体</source>
        <translation>Contextual Swash</translation>
    </message>
    <message>
        <source>草书连接定位</source>
        <translation>Cursive Positioning</translation>
    </message>
    <message>
        <source>距离调整</source>
        <translation>Distances</translation>
    </message>
    <message>
        <source>自选连字</source>
        <translation>Discretionary Ligatures</translation>
    </message>
    <message>
        <source>分母</source>
        <translation>Denominators</translation>
    </message>
    <message>
        <source>专家字形</source>
        <translation>Expert Forms</translation>
    </message>
    <message>
        <source>行末替代字形</source>
        <translation>Final Glyph on Line Alternates</translation>
    </message>
    <message>
        <source>词尾形式</source>
        <translation>Terminal Forms</translation>
    </message>
    <message>
        <source>分数</source>
        <translation>Fractions</translation>
    </message>
    <message>
        <source>全角</source>
        <translation>Full Widths</translation>
    </message>
    <message>
        <source>半角替代宽度</source>
        <translation>Alternate Half Widths</translation>
    </message>
    <message>
        <source>古体字形</source>
        <translation>Historical Forms</translation>
    </message>
    <message>
        <source>横排假名替代</source>
        <translation>Horizontal Kana Alternates</translation>
    </message>
    <message>
        <source>古体连字</source>
        <translation>Historical Ligatures</translation>
    </message>
    <message>
        <source>半角</source>
        <translation>Half Widths</translation>
    </message>
    <message>
        <source>词首形式</source>
        <translation>Initial Forms</translation>
    </message>
    <message>
        <source>独立形式</source>
        <translation>Isolated Forms</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italics</translation>
    </message>
    <message>
        <source>JIS2004 字形</source>
        <translation>JIS2004 Forms</translation>
    </message>
    <message>
        <source>JIS78 字形</source>
        <translation>JIS78 Forms</translation>
    </message>
    <message>
        <source>JIS83 字形</source>
        <translation>JIS83 Forms</translation>
    </message>
    <message>
        <source>JIS90 字形</source>
        <translation>JIS90 Forms</translation>
    </message>
    <message>
        <source>字偶间距</source>
        <translation>Kerning</translation>
    </message>
    <message>
        <source>标准连字</source>
        <translation>Standard Ligatures</translation>
    </message>
    <message>
        <source>谚文初声字形</source>
        <translation>Leading Jamo Forms</translation>
    </message>
    <message>
        <source>等高数字</source>
        <translation>Lining Figures</translation>
    </message>
    <message>
        <source>本地化字形</source>
        <translation>Localized Forms</translation>
    </message>
    <message>
        <source>附加符号定位</source>
        <translation>Mark Positioning</translation>
    </message>
    <message>
        <source>词中形式</source>
        <translation>Medial Forms</translation>
    </message>
    <message>
        <source>数学希腊字母</source>
        <translation>Mathematical Greek</translation>
    </message>
    <message>
        <source>符号间定位</source>
        <translation>Mark to Mark Positioning</translation>
    </message>
    <message>
        <source>注释替代字形</source>
        <translation>Alternate Annotation Forms</translation>
    </message>
    <message>
        <source>分子</source>
        <translation>Numerators</translation>
    </message>
    <message>
        <source>旧式数字</source>
        <translation>Oldstyle Figures</translation>
    </message>
    <message>
        <source>序数</source>
        <translation>Ordinals</translation>
    </message>
    <message>
        <source>装饰符号</source>
        <translation>Ornaments</translation>
    </message>
    <message>
        <source>比例替代宽度</source>
        <translation>Proportional Alternate Widths</translation>
    </message>
    <message>
        <source>小号大写字母</source>
        <translation>Petite Capitals</translation>
    </message>
    <message>
        <source>比例假名</source>
        <translation>Proportional Kana</translation>
    </message>
    <message>
        <source>比例数字</source>
        <translation>Proportional Figures</translation>
    </message>
    <message>
        <source>比例宽度</source>
        <translation>Proportional Widths</translation>
    </message>
    <message>
        <source>四分之一宽</source>
        <translation>Quarter Widths</translation>
    </message>
    <message>
        <source>必需上下文替代</source>
        <translation>Required Contextual Alternates</translation>
    </message>
    <message>
        <source>必需连字</source>
        <translation>Required Ligatures</translation>
    </message>
    <message>
        <source>必需变体替代</source>
        <translation>Required Variation Alternates</translation>
    </message>
    <message>
        <source>风格替代</source>
        <translation>Stylistic Alternates</translation>
    </message>
    <message>
        <source>科学下标</source>
        <translation>Scientific Inferiors</translation>
    </message>
    <message>
        <source>小型大写字母</source>
        <translation>Small Capitals</translation>
    </message>
    <message>
        <source>简体字形</source>
        <translation>Simplified Forms</translation>
    </message>
    <message>
        <source>下标</source>
        <translation>Subscript</translation>
    </message>
    <message>
        <source>上标</source>
        <translation>Superscript</translation>
    </message>
    <message>
        <source>花体</source>
        <translation>Swash</translation>
    </message>
    <message>
        <source>标题字形</source>
        <translation>Titling</translation>
    </message>
    <message>
        <source>谚文终声字形</source>
        <translation>Trailing Jamo Forms</translation>
    </message>
    <message>
        <source>等宽数字</source>
        <translation>Tabular Figures</translation>
    </message>
    <message>
        <source>繁体字形</source>
        <translation>Traditional Forms</translation>
    </message>
    <message>
        <source>三分之一宽</source>
        <translation>Third Widths</translation>
    </message>
    <message>
        <source>大小写同形</source>
        <translation>Unicase</translation>
    </message>
    <message>
        <source>竖排替代度量</source>
        <translation>Alternate Vertical Metrics</translation>
    </message>
    <message>
        <source>竖排字形</source>
        <translation>Vertical Writing</translation>
    </message>
    <message>
        <source>谚文中声字形</source>
        <translation>Vowel Jamo Forms</translation>
    </message>
    <message>
        <source>竖排假名替代</source>
        <translation>Vertical Kana Alternates</translation>
    </message>
    <message>
        <source>竖排字偶间距</source>
        <translation>Vertical Kerning</translation>
    </message>
    <message>
        <source>竖排比例替代度量</source>
        <translation>Proportional Alternate Vertical Metrics</translation>
    </message>
    <message>
        <source>竖排替代与旋转</source>
        <translation>Vertical Alternates and Rotation</translation>
    </message>
    <message>
        <source>带斜线的零</source>
        <translation>Slashed Zero</translation>
    </message>
    <message>
        <source>样式集 %1</source>
        <translation>Stylistic Set %1</translation>
    </message>
    <message>
        <source>字符变体 %1</source>
        <translation>Character Variant %1</translation>
    </message>
</context>
<context>
    <name>VariationAxis</name>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>视觉字号</source>
        <translation>Optical Size</translation>
    </message>
    <message>
        <source>倾斜</source>
        <translation>Slant</translation>
    </message>
    <message>
        <source>宽度</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>字重</source>
        <translation>Weight</translation>
    </message>
</context>
<context>
    <name>quillary::CharMapDialog</name>
    <message>
        <source>%1  %2  |  区块: %3  |  UTF-8: %4</source>
        <translation>%1  %2  |  Block: %3  |  UTF-8: %4</translation>
    </message>
    <message>
        <source>字形检查…</source>
        <translation>Glyph Inspector…</translation>
    </message>
    <message>
        <source>字符、U+4E00 或名称</source>
        <translation>Character, U+4E00 or name</translation>
    </message>
    <message>
        <source>复制字符</source>
        <translation>Copy Character</translation>
    </message>
    <message>
        <source>未找到匹配的字符</source>
        <translation>No matching character</translation>
    </message>
    <message>
        <source>Unicode 区块</source>
        <translation>Unicode block</translation>
    </message>
    <message>
        <source>搜索字符</source>
        <translation>Search characters</translation>
    </message>
    <message>
        <source>输入字符、U+4E00 形式的码位或字符名称</source>
        <translation>Type a character, a code point such as U+4E00, or a character name</translation>
    </message>
    <message>
        <source>字符表</source>
        <translation>Characters</translation>
    </message>
    <message>
        <source>方向键移动当前字符，双击或 Ctrl+C 复制</source>
        <translation>Arrow keys move the current character; double-click or Ctrl+C copies it</translation>
    </message>
</context>
<context>
    <name>quillary::CompareDialog</name>
    <message>
        <source>比较的字体</source>
        <translation>Compared fonts</translation>
    </message>
    <message>
        <source>比较文本</source>
        <translation>Comparison text</translation>
    </message>
    <message>
        <source>比较字号</source>
        <translation>Comparison size</translation>
    </message>
    <message>
        <source>字号: %1</source>
        <translation>Font Size: %1</translation>
    </message>
</context>
<context>
    <name>quillary::FontDoctorDialog</name>
    <message>
        <source>字体体检</source>
        <translation>Font Doctor</translation>
    </message>
    <message>
        <source>字体体检…</source>
        <translation>Font Doctor…</translation>
    </message>
    <message>
        <source>发现</source>
        <translation>Finding</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>停用其他文件</source>
        <translation>Disable the Other Files</translation>
    </message>
    <message>
        <source>停用此文件</source>
        <translation>Disable This File</translation>
    </message>
    <message>
        <source>打开所在文件夹</source>
        <translation>Show Folder</translation>
    </message>
    <message>
        <source>复制路径</source>
        <translation>Copy Paths</translation>
    </message>
    <message>
        <source>导出报告…</source>
        <translation>Export Report…</translation>
    </message>
    <message>
        <source>正在检查字体文件…</source>
        <translation>Checking font files…</translation>
    </message>
    <message>
        <source>检查已取消</source>
        <translation>Check cancelled</translation>
    </message>
    <message>
        <source>检查了 %1 个文件，发现 %2 个问题</source>
        <extracomment>%1 is the number of font files checked, %2 the number of findings</extracomment>
        <translation>Checked %1 files, %2 findings</translation>
    </message>
    <message>
        <source>（此 FreeType 未带 OpenType 验证模块，未检查 GSUB、GPOS 和 GDEF）</source>
        <translation>(this FreeType lacks its OpenType validator: GSUB, GPOS and GDEF were not checked)</translation>
    </message>
    <message>
        <source>完全相同的文件</source>
        <translation>Identical files</translation>
    </message>
    <message>
        <source>PostScript 名称相同</source>
        <translation>Same PostScript name</translation>
    </message>
    <message>
        <source>字族和样式相同</source>
        <translation>Same family and style</translation>
    </message>
    <message>
        <source>被新版本遮盖的旧版本</source>
        <translation>Older versions shadowed by a newer one</translation>
    </message>
    <message>
        <source>可变字体与静态字体并存</source>
        <translation>Variable font beside static files</translation>
    </message>
    <message>
        <source>损坏的文件</source>
        <translation>Damaged files</translation>
    </message>
    <message>
        <source>FreeType 无法打开</source>
        <translation>FreeType cannot open it</translation>
    </message>
    <message>
        <source>缺少表: %1</source>
        <extracomment>%1 lists OpenType table tags, such as &quot;cmap, name&quot;</extracomment>
        <translation>Missing tables: %1</translation>
    </message>
    <message>
        <source>表未通过验证: %1</source>
        <extracomment>%1 lists OpenType table tags, such as &quot;GSUB&quot;</extracomment>
        <translation>Tables failed validation: %1</translation>
    </message>
    <message>
        <source>fontconfig 跳过了此文件</source>
        <translation>Skipped by fontconfig</translation>
    </message>
    <message>
        <source>在用</source>
        <translation>In use</translation>
    </message>
    <message>
        <source>可变字体</source>
        <translation>Variable font</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>字体体检报告</source>
        <translation>Font Doctor Report</translation>
    </message>
    <message>
        <source>导出报告</source>
        <translation>Export Report</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <extracomment>%1 is the path of the report file</extracomment>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>体检结果</source>
        <translation>Findings</translation>
    </message>
    <message>
        <source>按问题分组的字体文件；选中一个文件后可停用它或打开其文件夹</source>
        <translation>Font files grouped by problem; choose a file to disable it or open its folder</translation>
    </message>
    <message>
        <source>检查进度</source>
        <translation>Check progress</translation>
    </message>
</context>
<context>
    <name>quillary::GlyphInspector</name>
    <message>
        <source>字形检查 - %1</source>
        <translation>Glyph Inspector - %1</translation>
    </message>
    <message>
        <source>名称、字符或 U+0061</source>
        <translation>Name, character or U+0061</translation>
    </message>
    <message>
        <source>搜索字形</source>
        <translation>Search glyphs</translation>
    </message>
    <message>
        <source>只显示无字符对应的字形</source>
        <translation>Only glyphs no character reaches</translation>
    </message>
    <message>
        <source>字形列表</source>
        <translation>Glyph list</translation>
    </message>
    <message>
        <source>字形轮廓</source>
        <translation>Glyph outline</translation>
    </message>
    <message>
        <source>字形数据</source>
        <translation>Glyph figures</translation>
    </message>
    <message>
        <source>无法读取此字体文件的字形。</source>
        <translation>The glyphs of this font file cannot be read.</translation>
    </message>
    <message>
        <source>轴 %1</source>
        <translation>Axis %1</translation>
    </message>
    <message>
        <source>添加叠加…</source>
        <translation>Add Overlay…</translation>
    </message>
    <message>
        <source>在此字形上叠加另一字体或此字体另一实例的同一字符（最多 %1 个）</source>
        <translation>Draw the same character of another font, or of another instance of this one, over this glyph (at most %1)</translation>
    </message>
    <message>
        <source>清除叠加</source>
        <translation>Clear Overlays</translation>
    </message>
    <message>
        <source>并排显示</source>
        <translation>Side by Side</translation>
    </message>
    <message>
        <source>复制字符</source>
        <translation>Copy Character</translation>
    </message>
    <message>
        <source>复制字形名称</source>
        <translation>Copy Glyph Name</translation>
    </message>
    <message>
        <source>复制 SVG 路径</source>
        <translation>Copy SVG Path</translation>
    </message>
    <message>
        <source>%1（实例 %2）</source>
        <translation>%1 (instance %2)</translation>
    </message>
    <message>
        <source>添加叠加</source>
        <translation>Add Overlay</translation>
    </message>
    <message>
        <source>字体或实例:</source>
        <translation>Font or instance:</translation>
    </message>
    <message>
        <source>无法读取“%1”的字形。</source>
        <translation>The glyphs of “%1” cannot be read.</translation>
    </message>
    <message>
        <source>此字体只有位图，没有可显示的轮廓。</source>
        <translation>This font has bitmaps only, no outlines to show.</translation>
    </message>
    <message>
        <source>此字形的数据已损坏，无法绘制。</source>
        <translation>This glyph&apos;s data is damaged and cannot be drawn.</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>字形 %1: %2</source>
        <translation>Glyph %1: %2</translation>
    </message>
    <message>
        <source>字符: %1</source>
        <translation>Characters: %1</translation>
    </message>
    <message>
        <source>特性: %1</source>
        <translation>Features: %1</translation>
    </message>
    <message>
        <source>进宽 %1 | 左侧边距 %2 | 右侧边距 %3</source>
        <translation>Advance %1 | left side bearing %2 | right side bearing %3</translation>
    </message>
    <message>
        <source>边界框: 无</source>
        <translation>Bounding box: none</translation>
    </message>
    <message>
        <source>边界框: x %1 至 %2, y %3 至 %4</source>
        <translation>Bounding box: x %1 to %2, y %3 to %4</translation>
    </message>
    <message>
        <source>每 em %1 单位 | 上升部 %2 | 下降部 %3 | x 高度 %4 | 大写高度 %5</source>
        <translation>%1 units per em | ascender %2 | descender %3 | x-height %4 | cap height %5</translation>
    </message>
    <message>
        <source>轮廓: %1 条, 点: %2 个</source>
        <translation>Contours: %1, points: %2</translation>
    </message>
    <message>
        <source>有轮廓远在 32 个 em 之外，未绘制。</source>
        <translation>Some contours lie beyond 32 ems and are not drawn.</translation>
    </message>
    <message>
        <source>字体未给此字形命名。</source>
        <translation>The font gives this glyph no name.</translation>
    </message>
</context>
<context>
    <name>quillary::GlyphListModel</name>
    <message>
        <source>编号</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>字符</source>
        <translation>Characters</translation>
    </message>
    <message>
        <source>特性</source>
        <translation>Features</translation>
    </message>
    <message>
        <source>字形</source>
        <translation>Glyph</translation>
    </message>
</context>
<context>
    <name>quillary::GlyphView</name>
    <message>
        <source>基线</source>
        <translation>Baseline</translation>
    </message>
    <message>
        <source>x 高度</source>
        <translation>x-height</translation>
    </message>
    <message>
        <source>大写高度</source>
        <translation>Cap height</translation>
    </message>
    <message>
        <source>上升部</source>
        <translation>Ascender</translation>
    </message>
    <message>
        <source>下降部</source>
        <translation>Descender</translation>
    </message>
    <message>
        <source>原点与进宽</source>
        <translation>Origin and advance</translation>
    </message>
    <message>
        <source>侧边距</source>
        <translation>Side bearings</translation>
    </message>
    <message>
        <source>边界框</source>
        <translation>Bounding box</translation>
    </message>
    <message>
        <source>曲线上的点</source>
        <translation>On-curve points</translation>
    </message>
    <message>
        <source>控制点</source>
        <translation>Off-curve points</translation>
    </message>
    <message>
        <source>%1（无此字形）</source>
        <translation>%1 (no such glyph)</translation>
    </message>
</context>
<context>
    <name>quillary::TypographyPanel</name>
    <message>
        <source>%1：%2</source>
        <extracomment>A variable font&apos;s axis and its current value, e.g. &quot;字重：400&quot;.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>此字体没有 OpenType 排版特性，也没有可变轴。</source>
        <translation>This font has no OpenType layout features and no variable axes.</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restore Defaults</translation>
    </message>
    <message>
        <source>命名实例</source>
        <extracomment>The styles a variable font names (Thin, Bold Condensed…), each a set of axis values.</extracomment>
        <translation>Named instance</translation>
    </message>
    <message>
        <source>OpenType 特性</source>
        <translation>OpenType features</translation>
    </message>
    <message>
        <source>勾选的特性用于预览</source>
        <translation>Checked features are used in the preview</translation>
    </message>
</context>
<context>
    <name>quillary::WaterfallView</name>
    <message>
        <source>%1 磅：%2</source>
        <extracomment>One line of the waterfall as a screen reader says it: the size in points, the text.</extracomment>
        <translation>%1 pt: %2</translation>
    </message>
</context>
</TS>
